#include <functional>

#include <QFile>

#include "SchoolScreenFixture.h"
#include "account/QVPlaceholderViewController.h"
#include "core/QVConfigrationTool.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TableView.h"
#include "region/QVNewsTableViewCell.h"
#include "region/QVOverViewCell.h"
#include "school/QVSchoolNewsViewController.h"
#include "school/QVSchoolOverViewController.h"

namespace {

using namespace school_test;
using scenario_cases::PrintTo;

const QString kSchoolListsNewsPath = QStringLiteral("brell_spring/rest/news");

struct ListCase
{
    const char *scenario;
    std::function<platform::ui::ViewController *()> make;
    QString type;   // the "type" the request sends
    QString rows;   // the "rows" it sends
    int seededRows; // rows of school 101 of that kind in the seed
    const char *cacheName;
};

class SchoolListTest : public SchoolScreenFixture, public ::testing::WithParamInterface<ListCase>
{
protected:
    static platform::ui::TableView *table(platform::ui::ViewController *screen)
    {
        if (auto *overView = qobject_cast<QVSchoolOverViewController *>(screen))
            return overView->myTableView();
        return qobject_cast<QVSchoolNewsViewController *>(screen)->myTableView();
    }
    static bool hudShown(platform::ui::ViewController *screen)
    {
        return !platform::ui::ProgressHUD::hudsOn(screen->view()).isEmpty();
    }
};

// The first visit asks for its kind of news with the indicator "加载..." until the answer, then keeps
// the answer under its own cache name; the second visit shows that answer at once, without the
// indicator, before its own request returns. A list that shared a name with another would show the
// other's rows here; one that asked for the wrong kind would show the wrong rows.
TEST_P(SchoolListTest, FirstVisitLoadsWithIndicatorSecondShowsTheCacheAtOnce)
{
    const ListCase &c = GetParam();
    signInTeacher();
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kSchoolListsNewsPath;
    hold.hold = true;
    const int held = sim().addFault(hold);

    platform::ui::ViewController *first = c.make();
    show(first);
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kSchoolListsNewsPath) == 1; }));
    const sim::SimLogEntry request = sim().requests("GET", kSchoolListsNewsPath).first();
    EXPECT_EQ(request.value("type"), c.type);
    EXPECT_EQ(request.value("rows"), c.rows);
    EXPECT_EQ(request.value("page"), "0");
    EXPECT_EQ(request.value("educationId"), "1176");
    EXPECT_TRUE(hudShown(first));
    EXPECT_EQ(platform::ui::ProgressHUD::hudsOn(first->view()).first()->text(), QStringLiteral("加载..."));
    sim().releaseHeld();
    ASSERT_TRUE(support::pumpUntil([&] { return table(first)->numberOfRowsInSection(0) == c.seededRows; }));
    EXPECT_TRUE(support::pumpUntil([&] { return !hudShown(first); }));
    EXPECT_TRUE(QFile::exists(CustomViewController::cacheFilePath(QString::fromLatin1(c.cacheName))));

    // The next visit: the cached rows show before the held answer comes.
    platform::ui::ViewController *second = c.make();
    show(second);
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("GET", kSchoolListsNewsPath) == 2; }));
    EXPECT_EQ(table(second)->numberOfRowsInSection(0), c.seededRows);
    EXPECT_FALSE(hudShown(second));
    simServer().removeFault(held);
    sim().releaseHeld();
}

INSTANTIATE_TEST_SUITE_P(Lists, SchoolListTest,
                         ::testing::Values(ListCase{"overview",
                                                    [] { return new QVSchoolOverViewController(); }, "0",
                                                    "500", 3, "get_schoolOverView_101"},
                                           ListCase{"schoolNews",
                                                    [] {
                                                        auto *screen = new QVSchoolNewsViewController();
                                                        screen->setNewsType(1);
                                                        return screen;
                                                    },
                                                    "1", "100", 4, "get_schoolNewsList_101_1"},
                                           ListCase{"parentsNews",
                                                    [] {
                                                        auto *screen = new QVSchoolNewsViewController();
                                                        screen->setNewsType(0);
                                                        return screen;
                                                    },
                                                    "2", "100", 3, "get_schoolNewsList_101_2"}));

class SchoolListTapTest : public SchoolScreenFixture
{
};

// An overview card opens the detail page with the record's id as a number, also when the server
// sent the id as text, and kind 1 (a school news item).
TEST_F(SchoolListTapTest, OverViewCardOpensTheDetailByNumber)
{
    signInTeacher();
    sim().addFault(support::answerWith("GET", kSchoolListsNewsPath, 200,
                                       R"([{"id": "5003", "title": "师资力量", "createTime": 1}])"));
    auto *overView = new QVSchoolOverViewController();
    show(overView);
    ASSERT_TRUE(support::pumpUntil([&] { return overView->sourceData().size() == 1; }));
    overView->tableViewDidSelectRowAtIndexPath(overView->myTableView(), platform::ui::IndexPath(0, 0));
    support::pumpEvents();
    auto *detail = topScreen();
    ASSERT_NE(detail, nullptr);
    EXPECT_STREQ(detail->metaObject()->className(), "QVNewsDetailViewController");
    EXPECT_EQ(detail->property("dataId").typeId(), QMetaType::LongLong);
    EXPECT_EQ(detail->property("dataId").toLongLong(), 5003);
    EXPECT_EQ(detail->property("newsType").toInt(), 1);
}

// A news row opens the school news web page with the whole record; a failed request leaves the
// cached rows and reports the network error.
TEST_F(SchoolListTapTest, NewsRowOpensTheWebPageAndFailureKeepsTheRows)
{
    signInTeacher();
    auto *news = new QVSchoolNewsViewController();
    news->setNewsType(1);
    show(news);
    ASSERT_TRUE(support::pumpUntil([&] { return news->sourceData().size() == 4; }));
    news->tableViewDidSelectRowAtIndexPath(news->myTableView(), platform::ui::IndexPath(0, 1));
    support::pumpEvents();
    auto *web = topScreen();
    ASSERT_NE(web, nullptr);
    EXPECT_STREQ(web->metaObject()->className(), "QVNociceNewsWebViewController");
    EXPECT_EQ(web->property("newsType").toInt(), 2);
    EXPECT_EQ(web->property("dataInfo").toMap(), news->sourceData().at(1).toMap());

    // The next visit finds the server gone.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:1"));
    auto *again = new QVSchoolNewsViewController();
    again->setNewsType(1);
    show(again);
    ASSERT_TRUE(support::pumpUntil([&] {
        return platform::ui::StatusBarNotice::current() &&
               platform::ui::StatusBarNotice::current()->text() ==
                   QStringLiteral("网络连接错误，请检查网络连接！");
    }));
    EXPECT_EQ(again->sourceData().size(), 4);
}

} // namespace
