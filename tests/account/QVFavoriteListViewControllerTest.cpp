// The favourites lists against the simulated server, in a window.
#include "account/QVFavoriteListViewController.h"
#include "account/QVFavoritesViewController.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "school/SchoolScreenFixture.h"
#include "widgets/UIViewController_ZRPOP.h"

namespace {

using namespace school_test;
using scenario_cases::PrintTo;

struct KindCase
{
    const char *scenario;
    QString kind;
    QString title;
};

class FavoriteKindListTest : public SchoolScreenFixture, public ::testing::WithParamInterface<KindCase>
{
};

// A kind without favourites: the list is titled by the kind and says "暂无收藏" with it, in front of
// the empty table. Would catch the line hidden behind the table, or the wrong kind asked for.
TEST_P(FavoriteKindListTest, EmptyKindSaysSo)
{
    const KindCase &c = GetParam();
    signInTeacher();
    auto *list = new QVFavoriteListViewController();
    list->setFavoriteType(c.kind);
    show(list);
    QINDRA_PUMP_UNTIL(list->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag) != nullptr);
    EXPECT_EQ(list->naviBar()->title(), c.title);
    EXPECT_EQ(sim().requests("GET", "brell_spring/rest/favorite").first().value("moduleName"), c.kind);
    QWidget *tip = list->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag);
    const QString text = tip->findChild<platform::ui::Label *>()
                             ? tip->findChild<platform::ui::Label *>()->text()
                             : qobject_cast<platform::ui::Label *>(tip)->text();
    EXPECT_EQ(text, QStringLiteral("暂无收藏") + c.title);
    window->repaint();
    const QImage shot = window->grab().toImage();
    const QRect area(tip->mapTo(window.get(), QPoint(0, 0)), tip->size());
    bool drawn = false;
    for (int y = area.top(); y <= area.bottom() && !drawn; ++y)
        for (int x = area.left(); x <= area.right() && !drawn; ++x)
            drawn = shot.pixelColor(x * shot.width() / window->width(),
                                    y * shot.height() / window->height()) != QColor(Qt::white);
    EXPECT_TRUE(drawn) << "the line is hidden behind the table";
}

INSTANTIATE_TEST_SUITE_P(Kinds, FavoriteKindListTest,
                         ::testing::Values(KindCase{"news", "news", "文章"},
                                           KindCase{"posts", "weibo", "微博"},
                                           KindCase{"notices", "notice", "公告"}));

} // namespace
