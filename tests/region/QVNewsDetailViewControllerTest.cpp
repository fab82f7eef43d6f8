// The news detail page against the simulated server, in a window: every kind it loads, the cache, the
// favourite, the deletion of a course knowledge item and the failures of each request.
#include "region/QVNewsDetailViewController.h"
#include "DetailScreenFixture.h"
#include "core/HSHttpClient.h"
#include "core/TimeSeparate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace {

using namespace detail_test;
using scenario_cases::PrintTo;

const QStringList kBaseMenu{"发送给朋友", "发送到朋友圈", "发送到微博", "收藏"};
const QStringList kShareOnly{"发送给朋友", "发送到朋友圈", "发送到微博"};

class NewsDetailFixture : public DetailScreenFixture
{
protected:
    QVNewsDetailViewController *openDetail(int type, qint64 id, bool canShowDelete = false)
    {
        auto *page = new QVNewsDetailViewController();
        page->setNewsType(type);
        page->setDataId(id);
        page->setCanShowDelete(canShowDelete);
        return open(page);
    }
    static void cache(const QVariantMap &record, const QString &name)
    {
        CustomViewController writer;
        writer.creatCache(record, name);
    }
};

struct KindCase
{
    const char *scenario;
    int type;
    qint64 id;
    QString path;
    QString title;
    double time;
    QString bodyRoot; // the root the body resolves against
    QStringList menu;
};

class NewsDetailKindTest : public NewsDetailFixture, public ::testing::WithParamInterface<KindCase>
{
};

// Each kind asks its root, lays out its own title and time fields, shows the body as HTML on its
// root and offers "收藏" only where a favourite can be reopened. A second visit shows the cached record
// before the server answers and without a progress indicator. Would catch a kind asked on the wrong
// root, a question's "time" read from "createTime", or "收藏" on a cookbook entry.
TEST_P(NewsDetailKindTest, LoadsLaysOutAndComesBackFromTheCache)
{
    const KindCase &c = GetParam();
    signInParent();
    QVNewsDetailViewController *page = openDetail(c.type, c.id);
    EXPECT_TRUE(page->httpClient()->showHUD()) << "nothing was cached: the indicator shows";
    QINDRA_PUMP_UNTIL(page->titleLabel()->text() == c.title);
    EXPECT_EQ(requestCount("GET", c.path), 1);
    EXPECT_EQ(page->timeLabel()->text(), TimeSeparate::timeAllWithTimeIntervalSince1970(c.time));
    EXPECT_TRUE(page->shownHtml().contains("<img")) << page->shownHtml().toStdString();
    EXPECT_TRUE(page->shownBaseUrl().toString().endsWith(c.bodyRoot))
        << page->shownBaseUrl().toString().toStdString();
    EXPECT_TRUE(page->deleteButton()->isHidden());

    page->moreButtonPressed();
    support::pumpEvents();
    ASSERT_NE(shownMenu(), nullptr);
    EXPECT_EQ(shownMenu()->titles(), c.menu);
    shownMenu()->cancelButtonPressed();
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();

    hold("GET", c.path);
    QVNewsDetailViewController *again = openDetail(c.type, c.id);
    EXPECT_EQ(again->titleLabel()->text(), c.title);
    EXPECT_FALSE(again->httpClient()->showHUD());
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, NewsDetailKindTest,
    ::testing::Values(KindCase{"regional news", 0, 7001, "brell_spring_education/rest/news/7001",
                               "青川市教育局召开春季开学工作会议", 1740000000000.0, "brell_spring_education/",
                               kBaseMenu},
                      KindCase{"school news", 1, 5201, "brell_spring/rest/news/5201", "学校食堂开放日",
                               1700000000000.0, "brell_spring/", kBaseMenu},
                      KindCase{"cookbook", 2, 8101, "brell_spring/rest/cook/8101", "本周食谱（3月第2周）",
                               1741500000000.0, "brell_spring/", kShareOnly},
                      KindCase{"elective", 3, 8201, "brell_spring/rest/elective/8201", "少儿编程",
                               1741600000000.0, "brell_spring/", kShareOnly},
                      KindCase{"question", 7, 8301, "brell_spring_education/rest/faq/8301",
                               "如何办理转学手续？", 1741700000000.0, "brell_spring/", kShareOnly}));

class NewsDetailTest : public NewsDetailFixture
{
};

// Regional news never shows a school news item cached under the same id. Would catch the bureau's
// news read from the school news' cache name.
TEST_F(NewsDetailTest, RegionalNewsKeepsACacheOfItsOwn)
{
    signInParent();
    cache({{"id", 7001}, {"title", "学校里的另一条新闻"}, {"createTime", 1}}, "get_news_detail_7001");
    hold("GET", "brell_spring_education/rest/news/7001");
    QVNewsDetailViewController *page = openDetail(0, 7001);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_NE(page->titleLabel()->text(), QStringLiteral("学校里的另一条新闻"));
    EXPECT_TRUE(page->httpClient()->showHUD());
}

// A missing cookbook entry says so; its button runs the opener's refresh and leaves.
TEST_F(NewsDetailTest, MissingRecordAlertsAndLeaves)
{
    signInParent();
    QVNewsDetailViewController *page = openDetail(2, 8199);
    QINDRA_PUMP_UNTIL(alert() != nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("数据不存在或已被删除"));
    alert()->clickButtonAtIndex(0);
    QINDRA_PUMP_UNTIL(topScreen() != page);
    EXPECT_EQ(refreshes, 1);
}

// A teacher allowed by the opener deletes a course knowledge item after "确定删除吗？": the server
// removes it, the opener refreshes and the page leaves. A parent never sees the button.
TEST_F(NewsDetailTest, TeacherDeletesCourseKnowledge)
{
    signInTeacher();
    QVNewsDetailViewController *page = openDetail(4, 8401, true);
    QINDRA_PUMP_UNTIL(page->titleLabel()->text() == QStringLiteral("分数的初步认识"));
    ASSERT_FALSE(page->deleteButton()->isHidden());
    // It spans the foot of the screen: shown before it was added, it kept the size of the window of
    // its own it opened for a moment, 2 points short each way.
    EXPECT_EQ(page->deleteButton()->frame().right(), page->view()->width());
    EXPECT_EQ(page->deleteButton()->frame().bottom(), page->view()->height());
    page->deleteButton()->sendActions(platform::ui::Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(alert() != nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("确定删除吗？"));
    alert()->clickButtonAtIndex(0);
    QINDRA_PUMP_UNTIL(topScreen() != page);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(requestCount("DELETE", "brell_spring/rest/courseKnowledge/8401"), 1);
    EXPECT_FALSE(simServer().data().record("courseKnowledge", 8401).has_value());
}

TEST_F(NewsDetailTest, ParentSeesNoDeleteButton)
{
    signInParent();
    QVNewsDetailViewController *page = openDetail(4, 8401, true);
    QINDRA_PUMP_UNTIL(!page->newsContentInfo().isEmpty());
    EXPECT_TRUE(page->deleteButton()->isHidden());
}

// The favourite runs on a client of its own: kept while the record's load is still on its way, it
// leaves that load running, and the server's record still arrives. Would catch the favourite sent on
// the base screen's client, which cancels the load.
TEST_F(NewsDetailTest, FavouriteLeavesTheLoadRunning)
{
    signInParent();
    forgetKeptRegionalNews();
    cache({{"id", 7001}, {"title", "缓存的标题"}, {"createTime", 1740000000000LL}},
          "get_education_news_detail_7001");
    const int held = hold("GET", "brell_spring_education/rest/news/7001");
    QVNewsDetailViewController *page = openDetail(0, 7001);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    page->newsBottomMenuViewClickedAtIndex(nullptr, 3);
    QINDRA_PUMP_UNTIL(tips().contains(QStringLiteral("已收藏")));
    const auto posts = sim().requests("POST", "brell_spring/rest/favorite");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().value("moduleName"), QStringLiteral("news_education"));
    EXPECT_EQ(posts.first().value("moduleId"), QStringLiteral("7001"));

    simServer().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(page->titleLabel()->text() == QStringLiteral("青川市教育局召开春季开学工作会议"));
}

// Nothing is kept before a record is shown; a signed-out user is taken to the sign-in screen.
TEST_F(NewsDetailTest, FavouriteNeedsARecordAndASignedInUser)
{
    signInParent();
    hold("GET", "brell_spring/rest/news/5201");
    QVNewsDetailViewController *page = openDetail(1, 5201);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    page->newsBottomMenuViewClickedAtIndex(nullptr, 3);
    support::pumpEvents();
    EXPECT_EQ(requestCount("POST", "brell_spring/rest/favorite"), 0);

    cache({{"id", 5201}, {"title", "学校食堂开放日"}, {"createTime", 1700000000000LL}},
          "get_news_detail_5201");
    QVNewsDetailViewController *cached = openDetail(1, 5201);
    support::RecordingAppInterface appInterface;
    signOut();
    cached->newsBottomMenuViewClickedAtIndex(nullptr, 3);
    EXPECT_EQ(appInterface.loginPresentations.size(), 1);
    EXPECT_EQ(requestCount("POST", "brell_spring/rest/favorite"), 0);
}

enum class Fault { ServerError, Garbage, TimeOut };
enum class Shown { Notice, Alert, Nothing };

struct FailureCase
{
    const char *scenario;
    int type;
    qint64 id;
    QString method;
    QString path;
    Fault fault;
    Shown shown;
    QString text;
};

class NewsDetailFailureTest : public NewsDetailFixture, public ::testing::WithParamInterface<FailureCase>
{
};

// A load, a favourite or a delete that fails (500, an answer that is no JSON, no answer in time) shows
// the operation's own text, keeps the record shown and reports nothing done. Would catch garbage taken
// for a successful favourite or delete, or a failed load that empties the page.
TEST_P(NewsDetailFailureTest, ShowsTheTextAndKeepsTheRecord)
{
    const FailureCase &c = GetParam();
    if (c.type == 4)
        signInTeacher();
    else
        signInParent();
    const QString cacheName =
        c.type == 4 ? "get_class_knowledge_detail_8401" : "get_education_news_detail_7001";
    cache({{"id", c.id}, {"title", "缓存的标题"}, {"name", "缓存的标题"}, {"createTime", 1740000000000LL}},
          cacheName);
    if (c.fault == Fault::TimeOut)
        hold(c.method, c.path);
    else
        sim().addFault(support::answerWith(c.method, c.path, c.fault == Fault::ServerError ? 500 : 200,
                                           "<html>oops", "text/html"));
    QVNewsDetailViewController *page = openDetail(c.type, c.id, true);
    // A change is tried on the server's record; a failed load keeps the cached one.
    const QString shownTitle = c.method == "GET" ? QStringLiteral("缓存的标题")
                               : c.type == 4     ? QStringLiteral("分数的初步认识")
                                             : QStringLiteral("青川市教育局召开春季开学工作会议");
    if (c.method != "GET") {
        QINDRA_PUMP_UNTIL(page->titleLabel()->text() == shownTitle);
        if (c.method == "POST") {
            page->newsBottomMenuViewClickedAtIndex(nullptr, 3);
        } else {
            page->sureDelete();
        }
    }
    if (c.fault == Fault::TimeOut) {
        QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
        support::pumpEvents(); // the time-out counts from the last bytes sent
        advance(HSHttpClient::kTimeoutMSecs);
    }
    switch (c.shown) {
    case Shown::Notice:
        QINDRA_PUMP_UNTIL(notice() == c.text);
        break;
    case Shown::Alert:
        QINDRA_PUMP_UNTIL(alert() != nullptr);
        EXPECT_EQ(alert()->message(), c.text);
        break;
    case Shown::Nothing:
        QINDRA_PUMP_UNTIL(requestCount(c.method, c.path) == 1);
        support::pumpEvents();
        EXPECT_EQ(alert(), nullptr);
        break;
    }
    EXPECT_EQ(page->titleLabel()->text(), shownTitle);
    EXPECT_FALSE(tips().contains(QStringLiteral("已收藏")));
    EXPECT_EQ(topScreen(), page);
    EXPECT_EQ(refreshes, 0);
}

const QString kLoad = QStringLiteral("brell_spring_education/rest/news/7001");
const QString kStore = QStringLiteral("brell_spring/rest/favorite");
const QString kDelete = QStringLiteral("brell_spring/rest/courseKnowledge/8401");
const QString kLoadFailed = QStringLiteral("网络连接错误，请检查网络连接！");
const QString kStoreFailed = QStringLiteral("收藏失败，请检查网络连接！");
const QString kDeleteFailed = QStringLiteral("删除失败，请检查网络连接！");

INSTANTIATE_TEST_SUITE_P(Failures, NewsDetailFailureTest,
                         ::testing::Values(FailureCase{"load 500", 0, 7001, "GET", kLoad, Fault::ServerError,
                                                       Shown::Notice, kLoadFailed},
                                           FailureCase{"load garbage", 0, 7001, "GET", kLoad, Fault::Garbage,
                                                       Shown::Nothing, QString()},
                                           FailureCase{"load time-out", 0, 7001, "GET", kLoad, Fault::TimeOut,
                                                       Shown::Notice, kLoadFailed},
                                           FailureCase{"favourite 500", 0, 7001, "POST", kStore,
                                                       Fault::ServerError, Shown::Notice, kStoreFailed},
                                           FailureCase{"favourite garbage", 0, 7001, "POST", kStore,
                                                       Fault::Garbage, Shown::Notice, kStoreFailed},
                                           FailureCase{"favourite time-out", 0, 7001, "POST", kStore,
                                                       Fault::TimeOut, Shown::Notice, kStoreFailed},
                                           FailureCase{"delete 500", 4, 8401, "DELETE", kDelete,
                                                       Fault::ServerError, Shown::Alert, kDeleteFailed},
                                           FailureCase{"delete garbage", 4, 8401, "DELETE", kDelete,
                                                       Fault::Garbage, Shown::Alert, kDeleteFailed},
                                           FailureCase{"delete time-out", 4, 8401, "DELETE", kDelete,
                                                       Fault::TimeOut, Shown::Alert, kDeleteFailed}));

} // namespace
