// The region tab's home against the simulated server, signed out: title, chooser, carousel, module
// strip, latest list and its paging, and what records open; the tab chosen after a sign-in; the
// three-item row's favourites mode.
#include <optional>

#include "RegionScreenFixture.h"
#include "core/QVNotificationNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebLoadErrorView.h"
#include "region/QVHomeEduMenuView.h"
#include "region/QVHomeMenuView.h"
#include "region/QVMyFavoritesCell.h"
#include "region/QVMyFavoritesCellDelegate.h"
#include "region/QVRegionEducationViewController.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"

namespace {

using namespace region_test;
using platform::ui::Control;
using platform::ui::IndexPath;

const QString kRegionIndexPath = kRegionRootPath + "rest/index";
const QString kRegionFocusPath = kRegionRootPath + "rest/activity/select";
const QString kRegionMenuPath = kRegionRootPath + "rest/menu/data";

class RegionHomeTest : public RegionScreenFixture
{
protected:
    QVRegionEducationViewController *openHome()
    {
        auto *home = new QVRegionEducationViewController();
        show(home);
        EXPECT_TRUE(support::pumpUntil([&] {
            return home->newsDataInfo().size() == 20 && carousel(home) && strip(home) &&
                   strip(home)->menuButtons().size() == 8;
        }));
        return home;
    }
    static QVFocusImageFrame *carousel(QVRegionEducationViewController *home)
    {
        return qobject_cast<QVFocusImageFrame *>(home->tableHeadView()->viewWithTag(-1000));
    }
    static QVHomeMenuView *strip(QVRegionEducationViewController *home)
    {
        return qobject_cast<QVHomeMenuView *>(home->tableHeadView()->viewWithTag(-2000));
    }
    // Answers the logo's picture request of `bureau`.
    void answerLogo(const QString &bureau, const QImage &image)
    {
        for (const auto &request : pictures.requests)
            if (request->url.path().endsWith(QStringLiteral("/file/%1/logo-v2.png").arg(bureau)) &&
                request->done) {
                auto done = std::move(request->done);
                request->done = nullptr;
                done(image);
            }
        support::pumpEvents();
    }
    static QString titleName(QVRegionEducationViewController *home)
    {
        auto *label = qobject_cast<platform::ui::Label *>(home->titleEdcNameView()->viewWithTag(-5000));
        return label ? label->text() : QString();
    }
};

// A fresh home shows the default bureau: its logo when it loads, "Qindra" when it does not; the three
// parts ask for the default bureau at once on their own clients.
TEST_F(RegionHomeTest, FreshHomeShowsTheDefaultBureau)
{
    QVRegionEducationViewController *home = openHome();
    EXPECT_EQ(sim().requests("GET", kRegionIndexPath).first().value("rows"), "20");
    EXPECT_EQ(sim().requests("GET", kRegionFocusPath).first().value("educationId"), "1176");
    EXPECT_EQ(sim().requests("GET", kRegionMenuPath).first().value("educationId"), "1176");
    // Four marquees and the region tab's one activity of the bureau.
    EXPECT_EQ(home->topNewsImagesInfo().size(), 5);

    QImage logo(160, 44, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    answerLogo("1176", logo);
    EXPECT_TRUE(titleName(home).isEmpty());
    home->naviBarTitleView();
    answerLogo("1176", QImage());
    EXPECT_EQ(titleName(home), QStringLiteral("Qindra"));
}

// The chooser's panel stops at 250 points, short of its seven rows of bureaus, and shows the last row
// cut: a finger scrolls the panel until that row shows whole above the panel's bottom edge. Would catch
// a panel that cuts its last row for good.
TEST_F(RegionHomeTest, ChooserScrollsToItsLastRow)
{
    QVRegionEducationViewController *home = openHome();
    home->naviBarTitleButtonPressed();
    QVHomeEduMenuView *menu = home->chooser();
    ASSERT_NE(menu, nullptr);
    QINDRA_PUMP_UNTIL(menu->bureauButtons().size() == 20);
    platform::ui::ScrollView *panel = menu->scrollView();
    const auto onScreen = [this](const QWidget *widget) {
        return QRectF(widget->mapTo(window.get(), QPoint(0, 0)), QSizeF(widget->size()));
    };
    const platform::ui::Button *last = menu->bureauButtons().last();
    const QRectF shown = onScreen(panel);
    ASSERT_GT(onScreen(last).bottom(), shown.bottom());
    testing_ui::Finger finger(window.get());
    finger.drag(QPointF(shown.center().x(), shown.bottom() - 20),
                QPointF(shown.center().x(), shown.top() + 20), 10, 200);
    QINDRA_PUMP_UNTIL(!panel->isDecelerating() && !panel->isDragging());
    EXPECT_TRUE(shown.contains(onScreen(last)));
}

// The chooser lists every bureau with the current one outlined, and a choice stores the bureau and
// reloads the tab for it without showing the previous bureau's latest list.
TEST_F(RegionHomeTest, ChooserStoresTheBureauAndReloads)
{
    QVRegionEducationViewController *home = openHome();
    home->naviBarTitleButtonPressed();
    QVHomeEduMenuView *menu = home->chooser();
    ASSERT_NE(menu, nullptr);
    QINDRA_PUMP_UNTIL(menu->bureauButtons().size() == 20);
    EXPECT_EQ(menu->scrollView()->height(), 250) << "the panel stops at 250, its rows scrolling inside";
    // Every bureau's name in the system font at 15, a long one cut at its end rather than shrunk.
    for (platform::ui::Button *button : menu->bureauButtons())
        EXPECT_EQ(button->titleLabel()->font(), platform::ui::Label::systemFont(15))
            << button->currentTitle().toStdString();
    int outlined = 0;
    for (platform::ui::Button *button : menu->bureauButtons())
        outlined += button->isSelected() && button->borderWidth() == 0.5 ? 1 : 0;
    EXPECT_EQ(outlined, 1);
    EXPECT_TRUE(menu->bureauButtons().first()->isSelected());

    sim().addFault(held("rest/index"));
    menu->buttonPressed(menu->bureauButtons().at(8));
    support::pumpEvents();
    EXPECT_EQ(platform::UserDefaults::standardUserDefaults()
                  .dictionaryForKey(QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey))
                  .value("id")
                  .toInt(),
              1184);
    QINDRA_PUMP_UNTIL(requestCount("GET", kRegionIndexPath) == 2);
    EXPECT_EQ(sim().requests("GET", kRegionIndexPath).last().value("educationId"), "1184");
    // The answer is held: nothing of the previous bureau stands in for it.
    EXPECT_EQ(home->myTableView()->numberOfRowsInSection(0), 0);
    QINDRA_PUMP_UNTIL(home->chooser() == nullptr);
    QINDRA_PUMP_UNTIL(strip(home) && strip(home)->menuButtons().size() == 6);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(home->newsDataInfo().size() == 20);
    EXPECT_EQ(home->newsDataInfo().first().toMap().value("title").toString().left(2), QStringLiteral("宁波"));
}

// Pull-ups ask the whole list again, 20 rows while fewer show, then 40; at 40 the loader goes off.
TEST_F(RegionHomeTest, PullUpsAskTwentyThenFortyThenStop)
{
    sim().addFault(support::answerWith(
        "GET", kRegionIndexPath, 200,
        R"([{"dataType": 0, "moduleName": "news", "moduleId": 1, "title": "a"}])", "application/json"));
    auto *home = new QVRegionEducationViewController();
    show(home);
    QINDRA_PUMP_UNTIL(home->newsDataInfo().size() == 1);
    simServer().clearFaults();
    home->requestFoodDataWhenPullUp();
    QINDRA_PUMP_UNTIL(home->newsDataInfo().size() == 20);
    EXPECT_EQ(sim().requests("GET", kRegionIndexPath).last().value("rows"), "20");
    EXPECT_TRUE(home->myTableView()->infiniteScrollControl()->isLoadMoreEnabled());
    home->requestFoodDataWhenPullUp();
    QINDRA_PUMP_UNTIL(home->newsDataInfo().size() == 40);
    EXPECT_EQ(sim().requests("GET", kRegionIndexPath).last().value("rows"), "40");
    EXPECT_FALSE(home->myTableView()->infiniteScrollControl()->isLoadMoreEnabled());
}

// A first load that fails with nothing kept leaves no blank tab: the list's place says the network
// failed and offers "重新加载", which loads the tab again and gives way to the list. A later failure
// (a pull-up) with rows on screen keeps the rows and shows no such view.
TEST_F(RegionHomeTest, FailedFirstLoadOffersToLoadAgain)
{
    sim::SimFault failing = support::answerWith("GET", kRegionIndexPath, 500, "{}", "application/json");
    failing.times = 1;
    sim().addFault(failing);
    auto *home = new QVRegionEducationViewController();
    show(home);
    QINDRA_PUMP_UNTIL(home->loadErrorView() != nullptr);
    platform::ui::WebLoadErrorView *failed = home->loadErrorView();
    EXPECT_FALSE(failed->isHidden());
    EXPECT_EQ(failed->frame(), home->myTableView()->frame());
    EXPECT_EQ(failed->retryButton()->currentTitle(), QStringLiteral("重新加载"));
    EXPECT_TRUE(home->newsDataInfo().isEmpty());

    failed->retryButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(home->newsDataInfo().size() == 20);
    QINDRA_PUMP_UNTIL(home->loadErrorView() == nullptr);
    EXPECT_EQ(requestCount("GET", kRegionIndexPath), 2);
    EXPECT_EQ(requestCount("GET", kRegionMenuPath), 2);

    sim().addFault(failing);
    home->requestFoodDataWhenPullUp();
    QINDRA_PUMP_UNTIL(requestCount("GET", kRegionIndexPath) == 3);
    support::pumpEvents();
    EXPECT_EQ(home->loadErrorView(), nullptr);
    EXPECT_EQ(home->newsDataInfo().size(), 20);
}

// Rows and carousel items open the page of their record; a row of another module opens nothing.
TEST_F(RegionHomeTest, RecordsOpenTheirPages)
{
    QVRegionEducationViewController *home = openHome();
    const QVariantList rows = home->newsDataInfo();
    const auto firstRowOf = [&](const QString &module) {
        for (int i = 0; i < rows.size(); ++i)
            if (rows.at(i).toMap().value("moduleName").toString() == module)
                return i;
        return -1;
    };
    const int news = firstRowOf("news");
    ASSERT_GE(news, 0);
    home->tableViewDidSelectRowAtIndexPath(home->myTableView(), IndexPath(0, news));
    support::pumpEvents();
    ASSERT_NE(topScreen(), home);
    EXPECT_STREQ(topScreen()->metaObject()->className(), "QVNociceNewsWebViewController");
    EXPECT_EQ(topScreen()->property("newsType").toInt(), 0);
    EXPECT_EQ(topScreen()->property("dataInfo").toMap().value("id"), rows.at(news).toMap().value("moduleId"));
    navigation->popViewControllerAnimated(false);

    const QList<QVFocusImageItem> &items = carousel(home)->pageItems();
    ASSERT_FALSE(items.isEmpty());
    // The fourth marquee is a consultation.
    home->focusImageFrameDidSelectItem(carousel(home), QVFocusImageItem(QString(), QString(), 3));
    support::pumpEvents();
    EXPECT_STREQ(topScreen()->metaObject()->className(), "QVAdviceDetailViewController");
    EXPECT_EQ(topScreen()->property("adviceId"), home->topNewsImagesInfo().at(3).toMap().value("moduleId"));
    navigation->popViewControllerAnimated(false);

    home->pushDetailViewWithDictionary({{"dataType", 0}, {"moduleName", "weibo"}, {"moduleId", 1}});
    support::pumpEvents();
    EXPECT_EQ(topScreen(), home);
}

// A focus answer that is not a dictionary leaves the carousel as it is; the tab reloads on
// "nStartLoadInitData". Would catch a carousel emptied by a malformed answer.
TEST_F(RegionHomeTest, MalformedFocusAnswerKeepsTheCarousel)
{
    QVRegionEducationViewController *home = openHome();
    const int pages = int(carousel(home)->pageItems().size());
    sim().addFault(support::answerWith("GET", kRegionFocusPath, 200, "[]"));
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kStartLoadInitDataNotification));
    QINDRA_PUMP_UNTIL(requestCount("GET", kRegionFocusPath) == 2 &&
                      requestCount("GET", kRegionIndexPath) == 2 &&
                      requestCount("GET", kRegionMenuPath) == 2);
    QINDRA_PUMP_UNTIL(home->focusAnswers() == 2);
    ASSERT_NE(carousel(home), nullptr);
    EXPECT_EQ(carousel(home)->pageItems().size(), pages);
    EXPECT_EQ(home->topNewsImagesInfo().size(), 5);
}

// A module tap reaches the menu routing with its entry.
TEST_F(RegionHomeTest, ModuleTapGoesToTheMenuRouting)
{
    QVRegionEducationViewController *home = openHome();
    QVariantMap routed;
    QVRegionEducationViewController::setMenuRouter(
        [&](QVRegionEducationViewController *, const QVariantMap &data) { routed = data; });
    strip(home)->menuButtons().at(2)->sendActions(Control::TouchUpInside);
    QVRegionEducationViewController::setMenuRouter({});
    EXPECT_EQ(routed.value("name").toString(), QStringLiteral("考试资讯"));
    EXPECT_EQ(home->lastEnteredMenu(), routed);
}

struct SignInTabCase
{
    const char *scenario;
    int userType;
    QVariantList classes;
    std::optional<int> tab;
};

void PrintTo(const SignInTabCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class RegionSignInTabTest : public support::AppHomeFixture,
                            public ::testing::WithParamInterface<SignInTabCase>
{
};

TEST_P(RegionSignInTabTest, TabAfterSignIn)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(GetParam().userType, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    defaults.setObject(GetParam().classes, QString::fromLatin1(QVDefaultsKeys::kCurrentClassInfoKey));
    EXPECT_EQ(QVRegionEducationViewController::tabAfterSignIn(), GetParam().tab);
}

INSTANTIATE_TEST_SUITE_P(
    UserTypes, RegionSignInTabTest,
    ::testing::Values(SignInTabCase{"teacherWithClasses", 0, {QVariantMap{{"id", 1011}}}, 2},
                      SignInTabCase{"teacherWithoutClasses", 0, {}, 1},
                      SignInTabCase{"parent", 1, {QVariantMap{{"id", 1011}}}, 2},
                      SignInTabCase{"noSchoolRole", -100, {}, std::nullopt},
                      SignInTabCase{"signedOut", -200, {}, std::nullopt}));

struct FavoriteKindCase
{
    const char *scenario;
    QString kind;
    QString label;
    QColor color;
    QString picture;
};

void PrintTo(const FavoriteKindCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class RegionFavoritesCellTest : public ::testing::TestWithParam<FavoriteKindCase>,
                                public QVMyFavoritesCellDelegate
{
protected:
    void favoriteCellClickedWithData(QVMyFavoritesCell *, const QVariantMap &data) override
    {
        clicked << data;
    }
    void favoriteCellClickMoreWithDataType(QVMyFavoritesCell *, const QString &type) override
    {
        more << type;
    }

    QList<QVariantMap> clicked;
    QStringList more;
};

// Each kind picks its label, colour and picture; up to three items show their "moduleTitle" with the
// lines between them; without items the second line says so. Taps reach the delegate only for items
// the row has.
TEST_P(RegionFavoritesCellTest, FavouritesModeByKind)
{
    const FavoriteKindCase &c = GetParam();
    QObject owner;
    QVMyFavoritesCell cell;
    cell.addLine();
    cell.setDelegate(this, &owner);
    const QVariantList items{QVariantMap{{"moduleTitle", "一"}}, QVariantMap{{"moduleTitle", "二"}}};
    cell.setViewWithDataType(c.kind, items);
    EXPECT_EQ(cell.favoriteTypeLabel()->text(), c.label);
    EXPECT_EQ(cell.favoriteTypeLabel()->textColor(), c.color);
    EXPECT_EQ(cell.pictureName(), c.picture);
    EXPECT_EQ(cell.dataButtons().at(0)->title(Control::StateNormal), "一");
    EXPECT_EQ(cell.dataButtons().at(1)->title(Control::StateNormal), "二");
    EXPECT_FALSE(cell.contentDataView()->viewWithTag(1001)->isHidden());
    EXPECT_FALSE(cell.contentDataView()->viewWithTag(1002)->isHidden());

    cell.dataButtonPressed(cell.dataButtons().at(2));
    cell.dataButtonPressed(cell.dataButtons().at(1));
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked.first().value("moduleTitle").toString(), "二");
    cell.moreButtonPressed();
    EXPECT_EQ(more, QStringList{c.kind});

    cell.setViewWithDataType(c.kind, {});
    EXPECT_EQ(cell.dataButtons().at(1)->title(Control::StateNormal),
              QStringLiteral("暂无收藏%1").arg(c.label));
    EXPECT_TRUE(cell.contentDataView()->viewWithTag(1001)->isHidden());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RegionFavoritesCellTest,
    ::testing::Values(FavoriteKindCase{"news", "news", "文章", QColor(240, 112, 16), "favorite_0"},
                      FavoriteKindCase{"weibo", "weibo", "微博", QColor(32, 194, 219), "favorite_1"},
                      FavoriteKindCase{"notice", "notice", "公告", QColor(240, 0, 0), "favorite_2"}));

} // namespace
