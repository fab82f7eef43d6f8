#include <memory>

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "WidgetsTestSupport.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"
#include "support/WebTap.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLinkWebViewController.h"
#include "widgets/QVMyWebView.h"
#include "widgets/QVMyWebviewController.h"
#include "widgets/QVWebLinkPolicy.h"
#include "widgets/ZRMyViewController.h"

using platform::ui::AlertView;
using platform::ui::NavigationController;
using platform::ui::ViewController;
using platform::ui::WebView;

namespace {

// A shown window whose root navigation keeps its own bar hidden, as the app's does, with a plain
// screen at the root to push from; pages come from a loopback server.
class WebPageScreensTest : public widgets_test::WidgetsFixture
{
protected:
    void SetUp() override
    {
        widgets_test::WidgetsFixture::SetUp();
        ASSERT_TRUE(server.isListening());
        navigation = new NavigationController(new ZRMyViewController);
        navigation->setNavigationBarHidden(true);
        showWindow()->setRootViewController(navigation);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QVWebLinkPolicy::setOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }

    void TearDown() override
    {
        QVWebLinkPolicy::setOpener({});
        window.reset();
        support::pumpEvents();
        widgets_test::WidgetsFixture::TearDown();
    }

    QUrl page(const QString &path) const { return QUrl(server.address() + path); }

    void servePage(const QString &path, const QString &html)
    {
        server.setResponse(path, support::TestResponse::text(html.toUtf8(), 200, "text/html; charset=utf-8"));
    }

    // Clicks the element with `id` in `view` as a finger would.
    void tap(WebView *view, const QString &id)
    {
        ASSERT_TRUE(support::tapElement(view, id)) << id.toStdString();
    }

    AlertView *shownAlert() const
    {
        const QList<AlertView *> visible = AlertView::visibleAlerts();
        return visible.isEmpty() ? nullptr : visible.first();
    }

    support::TestHttpServer server;
    NavigationController *navigation = nullptr;
    QList<QUrl> opened;
};

} // namespace

// The web-view screen shows its address below the bar, scaled to fit, and takes the page's title after
// every finished load: a followed link to an untitled page empties it. A phone link is asked about
// and not followed. A title kept from the first page or read before the load would show here.
TEST_F(WebPageScreensTest, WebViewScreenTakesThePageTitle)
{
    servePage("/school",
              QStringLiteral("<html><head><title>学校简介</title></head><body>"
                             "<a id=\"next\" style=\"display:block;height:60px\" href=\"/plain\">下一页</a>"
                             "<a id=\"call\" style=\"display:block;height:60px\" href=\"tel:057188886666\">"
                             "电话</a></body></html>"));
    servePage("/plain", QStringLiteral("<html><body><p>没有标题</p></body></html>"));
    auto *screen = new QVMyWebviewController;
    screen->setUrl(page("/school"));
    navigation->pushViewController(screen, false);
    ASSERT_NE(screen->myWebView(), nullptr);
    EXPECT_EQ(screen->myWebView()->frame(), QRectF(0, 64, window->width(), window->height() - 64));
    EXPECT_TRUE(screen->myWebView()->scalesPageToFit());
    ASSERT_TRUE(support::pumpUntil([&] { return screen->naviBar()->title() == "学校简介"; }, 30000));

    tap(screen->myWebView(), "call");
    ASSERT_TRUE(support::pumpUntil([&] { return shownAlert() != nullptr; }, 10000));
    EXPECT_EQ(shownAlert()->title(), "是否打开此链接？");
    shownAlert()->clickButtonAtIndex(shownAlert()->cancelButtonIndex());
    support::pumpEvents();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(screen->myWebView()->url(), page("/school"));

    tap(screen->myWebView(), "next");
    ASSERT_TRUE(support::pumpUntil([&] { return screen->naviBar()->title().isEmpty(); }, 30000));
    EXPECT_EQ(screen->myWebView()->url(), page("/plain"));
}

// The link screen keeps the title its opener chose, not the page's; pushed it shows its bar with the
// page below, embedded in a host it hides the bar and its web view takes the bar's place.
TEST_F(WebPageScreensTest, LinkScreenPushedAndEmbedded)
{
    servePage("/site",
              QStringLiteral("<html><head><title>页面自己的标题</title></head><body>官网</body></html>"));
    auto *pushed = new QVLinkWebViewController;
    pushed->setTitle(QStringLiteral("教育局官网"));
    pushed->setLinkString(QStringLiteral(" %1 ").arg(page("/site").toString()));
    int finished = 0;
    navigation->pushViewController(pushed, false);
    ASSERT_NE(pushed->contentWebView(), nullptr);
    pushed->contentWebView()->setLoadFinishedHandler([&](bool) { ++finished; });
    ASSERT_TRUE(support::pumpUntil([&] { return finished > 0; }, 30000));
    EXPECT_EQ(pushed->contentWebView()->title(), "页面自己的标题");
    EXPECT_EQ(pushed->naviBar()->title(), "教育局官网");
    EXPECT_FALSE(pushed->naviBar()->isHidden());
    EXPECT_EQ(pushed->contentWebView()->frame(), QRectF(0, 64, window->width(), window->height() - 64));

    auto *host = new ZRMyViewController;
    navigation->pushViewController(host, false);
    auto *embedded = new QVLinkWebViewController;
    embedded->setPViewController(host);
    embedded->setTitle(QStringLiteral("教育局官网"));
    embedded->setLinkString(page("/site").toString());
    const QRectF area(0, 64, window->width(), window->height() - 64);
    embedded->view()->setFrame(area);
    host->view()->addSubview(embedded->view());
    host->addChildViewController(embedded);
    EXPECT_TRUE(embedded->naviBar()->isHidden());
    EXPECT_EQ(embedded->naviBar()->title(), "教育局官网");
    EXPECT_EQ(embedded->contentWebView()->frame(), QRectF(0, 0, area.width(), area.height()));
}

// Closing a screen while its page still answers a script: the screen and its web view go, and the late
// answer reaches nobody. A hook that kept the screen, or called into it after it went, shows here.
TEST_F(WebPageScreensTest, ClosedScreenIsFreedAndNotCalledBack)
{
    servePage("/school", QStringLiteral("<html><head><title>学校简介</title></head><body>x</body></html>"));
    auto *screen = new QVMyWebviewController;
    screen->setUrl(page("/school"));
    navigation->pushViewController(screen, false);
    ASSERT_TRUE(support::pumpUntil([&] { return screen->naviBar()->title() == "学校简介"; }, 30000));

    QPointer<QVMyWebviewController> weakScreen(screen);
    QPointer<QVMyWebView> weakView(screen->myWebView());
    screen->myWebView()->setPViewController(screen);
    screen->myWebView()->loadContentAllImage();
    screen->webViewDidFinishLoad(screen->myWebView());
    navigation->popViewControllerAnimated(false);
    ASSERT_TRUE(support::pumpUntil([&] { return weakScreen.isNull() && weakView.isNull(); }, 10000));
    support::pumpEvents();
}
