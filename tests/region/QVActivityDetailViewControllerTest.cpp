// The activity page against the simulated server, one activity of the seed per kind of link.
#include <QJsonObject>

#include "DetailScreenFixture.h"
#include "platform/ui/Button.h"
#include "region/QVActivityDetailViewController.h"
#include "widgets/QVMyWebviewController.h"

namespace {

using namespace detail_test;
using scenario_cases::PrintTo;
using Jump = platform::RecordingWeChatBridge::Jump;

enum class Leads { Nowhere, System, WeChatPage, WeChatProfile, WebScreen };

struct ActivityCase
{
    const char *scenario;
    qint64 id;
    Leads detail;
    bool browserOpensPage; // the browser item opens the activity page (else the link, or nothing)
    bool browserOpensNothing;
};

class ActivityPageTest : public DetailScreenFixture, public ::testing::WithParamInterface<ActivityCase>
{
};

// Each activity of the seed shows its page (reached through the double slash of its address), the
// detail button exactly when it has a link, and leads where its link says: the system for an article,
// WeChat for the two jumps, the app's web screen for another web address, and nowhere for a phone
// link; the browser item opens the page for a WeChat jump and nothing for a phone link. Sharing
// carries the link, or the page when there is none. Would catch a non-web link handed to the system.
TEST_P(ActivityPageTest, LinkLeadsWhereItSays)
{
    const ActivityCase &c = GetParam();
    signInParent();
    QVariantMap record = simServer().data().record("activities", c.id)->toVariantMap();
    // The app's web screen would load the link: a page of this machine's server stands in for the web.
    if (c.detail == Leads::WebScreen)
        record.insert("link", sim().educationRoot() + "file/news.html?id=7001&m=news");
    auto *page = new QVActivityDetailViewController();
    page->setActivityInfo(record);
    open(page);
    ASSERT_TRUE(support::pumpUntil(
        [&] {
            return !page->myWebView()->isLoading() && page->myWebView()->title() == record.value("title");
        },
        30000));
    const QString link = record.value("link").toString();
    EXPECT_EQ(page->detailButton()->isHidden(), link.isEmpty());
    EXPECT_EQ(page->myWebView()->frame().bottom(), link.isEmpty() ? 667 : 667 - 44);
    // The button reaches the screen's edges: shown before it was added, it opened a window of its own
    // for a moment and kept the size the window system gave that window, 2 points short each way.
    if (!link.isEmpty()) {
        EXPECT_EQ(page->detailButton()->frame(), QRectF(0, 667 - 44, 375, 44));
    }

    page->detailButtonPressed();
    support::pumpEvents();
    switch (c.detail) {
    case Leads::Nowhere:
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_TRUE(weChat->calls().isEmpty());
        EXPECT_EQ(topScreen(), page);
        break;
    case Leads::System:
        EXPECT_EQ(opened, QList<QUrl>{QUrl(link)});
        break;
    case Leads::WeChatPage:
    case Leads::WeChatProfile:
        ASSERT_EQ(weChat->calls().size(), 1);
        EXPECT_EQ(weChat->calls().first().jump,
                  c.detail == Leads::WeChatPage ? Jump::WebView : Jump::Profile);
        EXPECT_EQ(weChat->calls().first().userName, "gh_qindra_edu");
        EXPECT_EQ(weChat->calls().first().kind, 0);
        break;
    case Leads::WebScreen: {
        auto *web = qobject_cast<QVMyWebviewController *>(topScreen());
        ASSERT_NE(web, nullptr);
        EXPECT_EQ(web->url(), QUrl(link));
        navigation->popViewControllerAnimated(false);
        support::pumpEvents();
        break;
    }
    }

    opened.clear();
    page->newsBottomMenuViewClickedAtIndex(nullptr, 3);
    if (c.browserOpensNothing)
        EXPECT_TRUE(opened.isEmpty());
    else
        EXPECT_EQ(opened, QList<QUrl>{QUrl(c.browserOpensPage ? page->pageAddress() : link)});

    page->newsBottomMenuViewClickedAtIndex(nullptr, 1);
    ASSERT_EQ(share->shares().size(), 1);
    EXPECT_EQ(share->shares().first().connector, "wechat_timeline");
    EXPECT_EQ(share->shares().first().content.url, link.isEmpty() ? page->pageAddress() : link);
    EXPECT_EQ(share->shares().first().content.text, record.value("summary").toString());
}

INSTANTIATE_TEST_SUITE_P(Links, ActivityPageTest,
                         ::testing::Values(ActivityCase{"no link", 32, Leads::Nowhere, true, false},
                                           ActivityCase{"article", 33, Leads::System, false, false},
                                           ActivityCase{"WeChat page", 34, Leads::WeChatPage, true, false},
                                           ActivityCase{"WeChat profile", 35, Leads::WeChatProfile, true,
                                                        false},
                                           ActivityCase{"web address", 36, Leads::WebScreen, false, false},
                                           ActivityCase{"phone", 37, Leads::Nowhere, false, true}));

} // namespace
