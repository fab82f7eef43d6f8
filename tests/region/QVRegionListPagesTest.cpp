// The bureau's list pages, pushed and embedded: what they ask, the cached list first, what a row
// opens, and what faults leave on screen.
#include <functional>

#include "RegionScreenFixture.h"
#include "core/HSHttpClient.h"
#include "core/region/QVRegionMenuRoute.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TableView.h"
#include "region/QVEdcNewsViewController.h"
#include "region/QVEdcNoticeListViewController.h"
#include "region/QVEdcOverViewController.h"
#include "region/QVEducationAdviceViewController.h"
#include "region/QVEducationWebViewController.h"
#include "region/QVExaminationNewsViewController.h"
#include "region/QVMoreExamNewsViewController.h"
#include "support/SeenInWindow.h"
#include "widgets/QVMyWebviewController.h"
#include "widgets/UIViewController_ZRPOP.h"

namespace {

using namespace region_test;
using platform::ui::IndexPath;

struct RegionPageCase
{
    const char *scenario;
    std::function<QVRegionListPage *()> make;
    QString path;
    sim::SimFields query;
    int rows; // of the default bureau's answer
    QString cacheName;
    bool indicator;     // whether a first visit shows "加载..."
    const char *opened; // the class a tap on the first row opens; none: the page has its own test
    const char *property;
    QVariant value;
};

void PrintTo(const RegionPageCase &c, std::ostream *os)
{
    *os << c.scenario;
}

QVEdcNewsViewController *newsOfType(qint64 type)
{
    auto *page = new QVEdcNewsViewController();
    page->setNewsType(type);
    return page;
}

QVMoreExamNewsViewController *moreExamNews()
{
    auto *page = new QVMoreExamNewsViewController();
    page->setTitleString(QStringLiteral("中考资讯"));
    page->setAType(QStringLiteral("41"));
    return page;
}

const RegionPageCase kRegionPages[] = {
    {"news",
     [] { return newsOfType(1); },
     "rest/news/v2",
     {{"educationId", "1176"}, {"type", "1"}, {"page", "0"}, {"rows", "100"}},
     8,
     "get_news_1_1176",
     true,
     "QVNociceNewsWebViewController",
     "newsType",
     0},
    {"notices",
     [] { return new QVEdcNoticeListViewController(); },
     "rest/notice",
     {{"region", "330100"}, {"page", "0"}, {"rows", "200"}},
     8,
     "get_education_notice_list_330100",
     false,
     "QVNociceNewsWebViewController",
     "newsType",
     1},
    {"examination",
     [] { return new QVExaminationNewsViewController(); },
     "rest/news/exam",
     {{"educationId", "1176"}, {"page", "0"}, {"rows", "100"}},
     7,
     "get_news_20_1176",
     true,
     nullptr,
     nullptr,
     {}},
    {"moreExamination",
     [] { return moreExamNews(); },
     "rest/news",
     {{"type", "41"}, {"educationId", "1176"}, {"page", "0"}, {"rows", "100"}},
     5,
     "get_news_41_1176",
     true,
     "QVNociceNewsWebViewController",
     "newsType",
     0},
    {"overview",
     [] { return new QVEdcOverViewController(); },
     "rest/news",
     {{"type", "0"}, {"educationId", "1176"}, {"page", "0"}, {"rows", "100"}},
     10,
     "get_news_0_1176",
     true,
     "QVNociceNewsWebViewController",
     "newsType",
     0},
    {"consultations",
     [] { return new QVEducationAdviceViewController(); },
     "rest/advice",
     {{"educationId", "1176"}, {"page", "0"}, {"rows", "500"}},
     6,
     "get_education_advice_1176",
     true,
     "QVAdviceDetailViewController",
     nullptr,
     {}},
    {"channels",
     [] { return new QVEducationWebViewController(); },
     "rest/weibo",
     {{"educationId", "1176"}, {"page", "0"}, {"rows", "500"}},
     8,
     "get_education_weibo_1176",
     true,
     nullptr,
     nullptr,
     {}},
};

// The default bureau as the chooser stores it (the build's own default region holds no notices).
class RegionListPageTest : public RegionScreenFixture, public ::testing::WithParamInterface<RegionPageCase>
{
protected:
    void SetUp() override
    {
        RegionScreenFixture::SetUp();
        chooseBureau(1176, 330100);
    }
    QString path() const { return kRegionRootPath + GetParam().path; }
};

// Pushed, a first visit asks once with the page's query (the indicator "加载..." only where the page
// shows one) and keeps the answer; embedded under a host, the next visit shows the cached rows at once
// without an indicator, its table under the host's bar, and a row opens its page on the host's
// navigation. Would catch a wrong query, a cache name that another page or bureau shares, or an
// indicator over a cached list.
TEST_P(RegionListPageTest, PushedLoadsEmbeddedShowsTheCacheFirst)
{
    const RegionPageCase &c = GetParam();
    const int hold = sim().addFault(held(c.path));
    QVRegionListPage *first = c.make();
    push(first);
    QINDRA_PUMP_UNTIL(requestCount("GET", path()) == 1);
    const sim::SimLogEntry request = sim().requests("GET", path()).first();
    for (const auto &[name, value] : c.query)
        EXPECT_EQ(request.value(name), value) << name.toStdString();
    EXPECT_EQ(hudShown(first), c.indicator);
    EXPECT_EQ(first->myTableView()->frame().y(), 64);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(first->myTableView()->numberOfRowsInSection(0) == c.rows);
    EXPECT_FALSE(hudShown(first));
    EXPECT_TRUE(QFile::exists(CustomViewController::cacheFilePath(c.cacheName)));

    QVRegionListPage *second = embed(c.make());
    QINDRA_PUMP_UNTIL(requestCount("GET", path()) == 2);
    EXPECT_EQ(second->myTableView()->numberOfRowsInSection(0), c.rows);
    EXPECT_FALSE(hudShown(second));
    EXPECT_EQ(second->myTableView()->frame().y(), 0);
    simServer().removeFault(hold);
    sim().releaseHeld();
    if (!c.opened)
        return;
    platform::ui::ViewController *host = topScreen();
    second->tableViewDidSelectRowAtIndexPath(second->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    ASSERT_NE(topScreen(), host);
    EXPECT_STREQ(topScreen()->metaObject()->className(), c.opened);
    if (c.property) {
        EXPECT_EQ(topScreen()->property(c.property), c.value);
    }
}

// After a change of bureau a page never shows the rows cached for the previous one while its answer
// is on the way.
TEST_P(RegionListPageTest, AnotherBureauNeverShowsThePreviousCache)
{
    const RegionPageCase &c = GetParam();
    QVRegionListPage *first = c.make();
    push(first);
    QINDRA_PUMP_UNTIL(first->myTableView()->numberOfRowsInSection(0) == c.rows);

    chooseBureau(1184, 330200);
    sim().addFault(held(c.path));
    QVRegionListPage *other = c.make();
    push(other);
    QINDRA_PUMP_UNTIL(requestCount("GET", path()) == 2);
    EXPECT_EQ(other->myTableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(hudShown(other) == c.indicator);
}

INSTANTIATE_TEST_SUITE_P(Pages, RegionListPageTest, ::testing::ValuesIn(kRegionPages));

enum class RegionFault { TimeOut, ServerError, NotAList };

struct RegionFaultCase
{
    const char *scenario;
    RegionFault fault;
    bool notice; // the network error notice, else nothing
};

void PrintTo(const RegionFaultCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class RegionListFaultTest : public RegionScreenFixture,
                            public ::testing::WithParamInterface<std::tuple<RegionPageCase, RegionFaultCase>>
{
protected:
    void SetUp() override
    {
        RegionScreenFixture::SetUp();
        chooseBureau(1176, 330100);
    }
};

// A failed or malformed answer keeps what the page shows (the cached rows) and the cache itself: the
// next visit still shows them. A time-out and a server error give the network error notice, a wrong
// kind of answer nothing. Would catch a page that caches an error answer (the notice list did) or
// empties its rows on a failure.
TEST_P(RegionListFaultTest, FaultKeepsShownRowsAndCache)
{
    const auto &[c, f] = GetParam();
    const QString path = kRegionRootPath + c.path;
    QVRegionListPage *first = c.make();
    push(first);
    QINDRA_PUMP_UNTIL(first->myTableView()->numberOfRowsInSection(0) == c.rows);

    if (f.fault == RegionFault::TimeOut)
        sim().addFault(held(c.path));
    else if (f.fault == RegionFault::ServerError)
        sim().addFault(support::answerWith("GET", path, 500, "oops", "text/plain"));
    else
        sim().addFault(support::answerWith("GET", path, 200, R"({"total": 0, "rows": "none"})"));
    QVRegionListPage *failing = c.make();
    push(failing);
    QINDRA_PUMP_UNTIL(requestCount("GET", path) == 2);
    if (f.fault == RegionFault::TimeOut) {
        QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
        support::pumpEvents();
        advance(HSHttpClient::kTimeoutMSecs);
    }
    QINDRA_PUMP_UNTIL(failing->finishedLoads() == 1);
    EXPECT_EQ(notice(), f.notice ? QStringLiteral("网络连接错误，请检查网络连接！") : QString());
    EXPECT_EQ(failing->myTableView()->numberOfRowsInSection(0), c.rows);

    simServer().clearFaults();
    sim().addFault(held(c.path));
    QVRegionListPage *again = c.make();
    push(again);
    QINDRA_PUMP_UNTIL(requestCount("GET", path) == 3);
    EXPECT_EQ(again->myTableView()->numberOfRowsInSection(0), c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RegionListFaultTest,
    ::testing::Combine(::testing::ValuesIn(kRegionPages),
                       ::testing::Values(RegionFaultCase{"timeOut", RegionFault::TimeOut, true},
                                         RegionFaultCase{"serverError", RegionFault::ServerError, true},
                                         RegionFaultCase{"notAList", RegionFault::NotAList, false})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).scenario) + "_" + std::get<1>(info.param).scenario;
    });

class RegionNewsEmptyTest : public RegionScreenFixture
{
protected:
    void SetUp() override
    {
        RegionScreenFixture::SetUp();
        chooseBureau(1194, 320000);
    }
    static platform::ui::Label *tip(QVRegionListPage *page)
    {
        return qobject_cast<platform::ui::Label *>(
            page->view()->viewWithTag(UIViewController_ZRPOP::kNoneDataTipTag));
    }
};

// A news type the bureau published nothing under (招生信息, which the server answers with an empty
// list) says "暂无数据" instead of a blank page; a type with news shows its rows and no tip, and a tip
// once shown goes when the next list has rows.
TEST_F(RegionNewsEmptyTest, AnEmptyNewsListSaysSo)
{
    QVEdcNewsViewController *enrolment = newsOfType(QVRegionMenuRoute::kEmbeddedNewsType);
    push(enrolment);
    QINDRA_PUMP_UNTIL(enrolment->finishedLoads() == 1);
    EXPECT_EQ(enrolment->myTableView()->numberOfRowsInSection(0), 0);
    platform::ui::Label *shown = tip(enrolment);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("暂无数据"));
    EXPECT_TRUE(shown->isVisibleTo(enrolment->view()));
    EXPECT_TRUE(support::seenInWindow(shown));

    sim().addFault(
        support::answerWith("GET", kRegionRootPath + "rest/news/v2", 200,
                            R"([{"id": 1, "title": "新生入学须知", "createTime": 1735689600000}])"));
    enrolment->requestList();
    QINDRA_PUMP_UNTIL(enrolment->finishedLoads() == 2);
    EXPECT_EQ(enrolment->myTableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(tip(enrolment), nullptr);
}

class RegionChannelTapTest : public RegionScreenFixture
{
protected:
    QVEducationWebViewController *openChannels(const QByteArray &body)
    {
        sim().addFault(support::answerWith("GET", kRegionRootPath + "rest/weibo", 200, body));
        auto *page = new QVEducationWebViewController();
        push(page);
        EXPECT_TRUE(support::pumpUntil([&] { return page->sourceData().size() == 3; }));
        return page;
    }
};

// A WeChat-only channel copies its account at once; one with a microblog and a site offers both in a
// sheet, and the second opens the site; one with nothing does nothing.
TEST_F(RegionChannelTapTest, OneActionAtOnceSeveralInASheet)
{
    QVEducationWebViewController *page = openChannels(R"([
        {"id": 1, "name": "公众号", "weixin": "qc_edu"},
        {"id": 2, "name": "两个", "url": "https://weibo.example.cn/a", "officialUrl": "http://127.0.0.1:9/edu/"},
        {"id": 3, "name": "没有", "url": ""}])");
    page->tableViewDidSelectRowAtIndexPath(page->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    EXPECT_EQ(platform::ui::Pasteboard::general().string(), "qc_edu");
    EXPECT_EQ(tip(), QStringLiteral("微信号复制成功"));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(topScreen(), page);

    page->tableViewDidSelectRowAtIndexPath(page->myTableView(), IndexPath(0, 2));
    support::pumpEvents();
    EXPECT_EQ(sheet(), nullptr);

    page->tableViewDidSelectRowAtIndexPath(page->myTableView(), IndexPath(0, 1));
    support::pumpEvents();
    ZRActionSheet *choices = sheet();
    ASSERT_NE(choices, nullptr);
    QStringList titles;
    for (platform::ui::Button *row : choices->rowButtons())
        titles << row->title(platform::ui::Control::StateNormal);
    EXPECT_EQ(titles, (QStringList{"官方微博", "官方网址", "取消"}));
    choices->buttonPressed(choices->rowButtons().at(1));
    support::pumpEvents();
    auto *web = qobject_cast<QVMyWebviewController *>(topScreen());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), QUrl("http://127.0.0.1:9/edu/"));
}

} // namespace
