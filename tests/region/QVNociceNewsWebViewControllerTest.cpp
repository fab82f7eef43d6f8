// The news web page against the simulated server's news pages, in a window: the page's own history
// and "关闭", sharing, the favourite of news and the star of a regional notice.
#include <QUrlQuery>

#include "DetailScreenFixture.h"
#include "platform/ui/Button.h"
#include "region/QVNociceNewsWebViewController.h"
#include "support/WebTap.h"

namespace {

using namespace detail_test;

const QVariantMap kRegionalNews{{"id", 7001},
                                {"title", "青川市教育局召开春季开学工作会议"},
                                {"descriptionSummary", "会议部署了新学期的教育教学工作。"},
                                {"createTime", 1740000000000LL}};
const QVariantMap kRegionalNotice{
    {"id", 7101}, {"title", "关于做好春季学期学生资助工作的通知"}, {"createTime", 1741000000000LL}};
const QString kNoticeFavorite = QStringLiteral("brell_spring/rest/favorite/notice_education/7101");

class NewsWebPageTest : public DetailScreenFixture
{
protected:
    QVNociceNewsWebViewController *openPage(int type, const QVariantMap &record)
    {
        auto *page = new QVNociceNewsWebViewController();
        page->setNewsType(type);
        page->setDataInfo(record);
        return open(page);
    }
    // Waits until the page shows a finished page whose title contains `title`.
    static bool shows(QVNociceNewsWebViewController *page, const QString &title)
    {
        return support::pumpUntil(
            [&] {
                QVMyWebView *web = page->myWebView();
                return web && !web->isLoading() && web->title().contains(title);
            },
            30000);
    }
    static QVariant evaluate(platform::ui::WebView *view, const QString &script)
    {
        QVariant value;
        bool done = false;
        view->evaluateJavaScript(script, [&](const QVariant &result) {
            value = result;
            done = true;
        });
        EXPECT_TRUE(support::pumpUntil([&] { return done; }, 10000));
        return value;
    }
};

// A parent reads regional news: the server's page for the record and the user, a followed link brings
// "关闭" and back inside the page removes it; WeChat friends and Sina Weibo get the title, the summary
// and the page's own address ("分享成功" after Weibo), and "收藏" keeps the news as the bureau's.
TEST_F(NewsWebPageTest, RegionalNewsFollowsLinksSharesAndKeeps)
{
    signInParent();
    forgetKeptRegionalNews();
    QVNociceNewsWebViewController *page = openPage(0, kRegionalNews);
    const QUrl address(page->urlPath());
    EXPECT_TRUE(address.path().endsWith("/brell_spring_education/file/news.html"));
    const QUrlQuery query(address);
    EXPECT_EQ(query.queryItemValue("id"), "7001");
    EXPECT_EQ(query.queryItemValue("userId"), "3001");
    EXPECT_EQ(query.queryItemValue("m"), "news");
    ASSERT_TRUE(shows(page, "青川市教育局召开春季开学工作会议"));
    EXPECT_EQ(page->closeButton(), nullptr);

    ASSERT_TRUE(support::tapElement(page->myWebView(), "more"));
    ASSERT_TRUE(shows(page, "相关阅读"));
    QINDRA_PUMP_UNTIL(page->closeButton() != nullptr);
    EXPECT_EQ(page->closeButton()->frame(), QRectF(30, 22, 60, 40));
    page->backButtonPressed();
    ASSERT_TRUE(support::pumpUntil([&] { return page->closeButton() == nullptr; }, 30000));
    EXPECT_EQ(topScreen(), page);

    page->newsBottomMenuViewClickedAtIndex(nullptr, 0);
    page->newsBottomMenuViewClickedAtIndex(nullptr, 2);
    QINDRA_PUMP_UNTIL(tips().contains(QStringLiteral("分享成功")));
    ASSERT_EQ(share->shares().size(), 2);
    EXPECT_EQ(share->authorizations(), QStringList{"sina_weibo"});
    for (const auto &[connector, item] : share->shares()) {
        EXPECT_EQ(item.title, kRegionalNews.value("title").toString()) << connector.toStdString();
        EXPECT_EQ(item.text, kRegionalNews.value("descriptionSummary").toString());
        EXPECT_EQ(item.url, page->urlPath());
    }
    EXPECT_EQ(share->shares().at(0).connector, "wechat_session");
    EXPECT_EQ(share->shares().at(1).connector, "sina_weibo");

    page->newsBottomMenuViewClickedAtIndex(nullptr, 3);
    QINDRA_PUMP_UNTIL(tips().contains(QStringLiteral("收藏成功！")));
    const auto posts = sim().requests("POST", "brell_spring/rest/favorite");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().value("moduleName"), QStringLiteral("news_education"));
    EXPECT_EQ(posts.first().value("moduleDescription"), kRegionalNews.value("descriptionSummary").toString());
}

// The star of a regional notice: kept after "收藏成功", asked again and stored; removed after
// "确定从收藏中删除吗？", asked again and back. Each change runs the opener's refresh.
TEST_F(NewsWebPageTest, NoticeStarFollowsTheServer)
{
    signInParent();
    QVNociceNewsWebViewController *page = openPage(1, kRegionalNotice);
    QINDRA_PUMP_UNTIL(requestCount("GET", kNoticeFavorite) == 1);
    support::pumpEvents();
    EXPECT_FALSE(page->didStore());
    page->storeButtonPressed();
    QINDRA_PUMP_UNTIL(alert() != nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("收藏成功"));
    alert()->clickButtonAtIndex(0);
    QINDRA_PUMP_UNTIL(page->didStore());
    EXPECT_EQ(refreshes, 1);

    page->deleteFavotiteButtonPressed();
    QINDRA_PUMP_UNTIL(alert() != nullptr);
    EXPECT_EQ(alert()->message(), QStringLiteral("确定从收藏中删除吗？"));
    EXPECT_EQ(requestCount("DELETE", kNoticeFavorite), 0) << "nothing goes before the answer";
    alert()->clickButtonAtIndex(0);
    QINDRA_PUMP_UNTIL(requestCount("GET", kNoticeFavorite) == 3);
    QINDRA_PUMP_UNTIL(!page->didStore());
    EXPECT_EQ(refreshes, 2);
}

// A state answer that is neither a boolean, a number nor text leaves the star not stored.
TEST_F(NewsWebPageTest, StateAnswerOfAnotherKindIsNotStored)
{
    signInParent();
    // Held until the star shows stored, so only the answer can clear it.
    sim::SimFault answer = support::answerWith("GET", kNoticeFavorite, 200, "{\"stored\": true}");
    answer.hold = true;
    sim().addFault(answer);
    QVNociceNewsWebViewController *page = openPage(1, kRegionalNotice);
    QINDRA_PUMP_UNTIL(requestCount("GET", kNoticeFavorite) == 1);
    page->setStoreButton(true);
    ASSERT_TRUE(page->didStore());
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!page->didStore());
}

// Signed out, the page asks no state, and the star takes the user to the sign-in screen.
TEST_F(NewsWebPageTest, SignedOutStarPresentsSignIn)
{
    signInParent();
    signOut();
    QVNociceNewsWebViewController *page = openPage(1, kRegionalNotice);
    support::RecordingAppInterface appInterface;
    page->storeButtonPressed();
    EXPECT_EQ(appInterface.loginPresentations.size(), 1);
    EXPECT_EQ(requestCount("GET", kNoticeFavorite), 0);
    EXPECT_EQ(requestCount("POST", "brell_spring/rest/favorite"), 0);
}

// A Weibo answer that arrives after the page is gone shares nothing and shows nothing. Would catch an
// answer that reaches a closed page.
TEST_F(NewsWebPageTest, LateShareAnswerTouchesNothing)
{
    signInParent();
    share->setHoldAnswers(true);
    QPointer<QVNociceNewsWebViewController> page = openPage(0, kRegionalNews);
    page->newsBottomMenuViewClickedAtIndex(nullptr, 2);
    navigation->popViewControllerAnimated(false);
    QINDRA_PUMP_UNTIL(page.isNull());
    EXPECT_EQ(share->releaseHeld(), 1);
    support::pumpEvents();
    EXPECT_TRUE(share->shares().isEmpty());
    EXPECT_TRUE(tips().isEmpty());
}

} // namespace
