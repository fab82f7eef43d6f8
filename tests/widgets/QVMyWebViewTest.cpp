#include <memory>

#include <QPointer>
#include <QTest>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "WidgetsTestSupport.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "widgets/QVMyWebView.h"

using platform::ui::NavigationController;
using platform::ui::PhotoBrowser;
using platform::ui::ViewController;

namespace {

// Nothing here leaves the machine: pages sit on a closed loopback port, and so does the server.
const QUrl kPage(QStringLiteral("http://127.0.0.1:9/news/2024/"));
const QString kServer = QStringLiteral("http://127.0.0.1:9");

// A screen that hosts the article view the way the news pages do: itself as the view's host screen, the
// picture tap on, and the pictures collected after every finished load.
class ArticleHost : public ViewController
{
public:
    void viewDidLoad() override
    {
        webView = new QVMyWebView(QRectF(0, 64, view()->width(), view()->height() - 64), view());
        webView->setPViewController(this);
        webView->addTapGestureRecognizer();
        QVMyWebView *article = webView;
        webView->setLoadFinishedHandler([this, article](bool) {
            ++finished;
            if (!article->isLoading())
                article->loadContentAllImage([this] { ++collected; });
        });
    }

    QPointer<QVMyWebView> webView;
    int finished = 0;
    int collected = 0;
};

// The app's wiring (its resources hold the element script) in a shown window whose root is the host.
class ArticleWebViewTest : public widgets_test::WidgetsFixture
{
protected:
    void SetUp() override
    {
        widgets_test::WidgetsFixture::SetUp();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, kServer);
        host = new ArticleHost;
        showWindow()->setRootViewController(host);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_NE(host->webView, nullptr);
    }

    void TearDown() override
    {
        window.reset();
        support::pumpEvents();
        QVConfigrationTool::reload();
        widgets_test::WidgetsFixture::TearDown();
    }

    // Shows `html` as the page at `base` and waits until its pictures have been collected.
    void show(const QString &html, const QUrl &base = kPage)
    {
        const int before = host->collected;
        host->webView->loadHtmlString(html, base);
        ASSERT_TRUE(support::pumpUntil([&] { return host->collected > before; }, 30000))
            << "the pictures were never collected";
    }

    // A finger tap at `point` (view points) on the page.
    void tapPage(const QPointF &point)
    {
        QWidget *input = host->webView->engineView()->focusProxy();
        ASSERT_NE(input, nullptr);
        QTest::mouseClick(input, Qt::LeftButton, {}, point.toPoint());
    }

    PhotoBrowser *presentedBrowser() const
    {
        auto *navigation = qobject_cast<NavigationController *>(host->presentedViewController());
        if (!navigation || !navigation->topViewController())
            return nullptr;
        return navigation->topViewController()->view()->findChild<PhotoBrowser *>();
    }

    QPointer<ArticleHost> host;
};

// Five pictures in a column, 100 points high each, the first at the top of the page.
const QString kFivePictures = QStringLiteral(
    "<html><body style=\"margin:0\">"
    "<img style=\"display:block;width:300px;height:90px;margin-bottom:10px\" src=\"%1\">"
    "<img style=\"display:block;width:300px;height:90px;margin-bottom:10px\" src=\"%2\">"
    "<img style=\"display:block;width:300px;height:90px;margin-bottom:10px\" src=\"%3\">"
    "<img style=\"display:block;width:300px;height:90px;margin-bottom:10px\" src=\"%4\">"
    "<img style=\"display:block;width:300px;height:90px;margin-bottom:10px\" src=\"%5\">"
    "<p id=\"text\" style=\"height:60px\">正文</p></body></html>");

} // namespace

// The pictures of a page are listed in document order as the page itself resolves them: full addresses
// unchanged, a server path on the page's server, a relative address against the page's own folder (not
// glued to the server), a protocol-relative one with the page's scheme, an image without a source left
// out. A page shown from text without a web address resolves against the server address. A page without
// pictures gives an empty list, and markup nobody can parse gives none.
TEST_F(ArticleWebViewTest, CollectsThePagePictureAddresses)
{
    EXPECT_FALSE(host->webView->urlArray().has_value()) << "nothing is collected before the first load";

    show(QStringLiteral("<p>通知</p><img src=\"http://a.example/1.jpg\"><img src=\"https://b.example/2.png\">"
                        "<img src=\"/upload/3.jpg\"><img src=\"pics/4.jpg\"><img src=\"//cdn.example/5.gif\">"
                        "<img alt=\"no source\"><img src=\"../图 6.jpg\">"));
    ASSERT_TRUE(host->webView->urlArray().has_value());
    EXPECT_EQ(*host->webView->urlArray(),
              (QStringList{"http://a.example/1.jpg", "https://b.example/2.png", "http://127.0.0.1:9/upload/3.jpg",
                           "http://127.0.0.1:9/news/2024/pics/4.jpg", "http://cdn.example/5.gif",
                           "http://127.0.0.1:9/news/%E5%9B%BE%206.jpg"}));

    show(QStringLiteral("<p>没有图片</p>"));
    ASSERT_TRUE(host->webView->urlArray().has_value());
    EXPECT_TRUE(host->webView->urlArray()->isEmpty());

    show(QStringLiteral("<img src=\"/upload/7.jpg\"><img src=\"8.jpg\">"), QUrl());
    EXPECT_EQ(*host->webView->urlArray(),
              (QStringList{"http://127.0.0.1:9/upload/7.jpg", "http://127.0.0.1:9/8.jpg"}));

    EXPECT_TRUE(host->webView->parseData(QByteArray()).isEmpty());
    EXPECT_TRUE(host->webView->parseData(QByteArray("\0\0\0", 3)).isEmpty());
}

// Tapping the third of five pictures opens the browser over the host on photo 3 of 5, with arrows and
// zoom-to-fill; a tap on the text opens nothing. A browser that starts on the first photo, misses
// pictures, or opens for any tap would show here.
TEST_F(ArticleWebViewTest, TappingAPictureOpensTheBrowserAtIt)
{
    const QStringList sources{"http://127.0.0.1:9/p/1.jpg", "http://127.0.0.1:9/p/2.jpg", "/p/3.jpg",
                              "http://127.0.0.1:9/p/4.jpg", "http://127.0.0.1:9/p/5.jpg"};
    show(kFivePictures.arg(sources[0], sources[1], sources[2], sources[3], sources[4]));

    tapPage(QPointF(150, 530)); // the text under the pictures
    tapPage(QPointF(150, 245)); // the third picture
    ASSERT_TRUE(support::pumpUntil([&] { return presentedBrowser() != nullptr; }, 10000));
    support::pumpEvents();
    PhotoBrowser *browser = presentedBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->count(), 5);
    EXPECT_EQ(browser->currentIndex(), 2);
    EXPECT_EQ(browser->captionText(), "3/5");
    EXPECT_TRUE(browser->displaysNavigationArrows());
    EXPECT_TRUE(browser->zoomPhotosToFill());
    EXPECT_EQ(QUrl::toStringList(host->webView->photos()),
              (QStringList{"http://127.0.0.1:9/p/1.jpg", "http://127.0.0.1:9/p/2.jpg", "http://127.0.0.1:9/p/3.jpg",
                           "http://127.0.0.1:9/p/4.jpg", "http://127.0.0.1:9/p/5.jpg"}));
    EXPECT_EQ(host->webView->numberOfPhotosInPhotoBrowser(browser), 5);
    EXPECT_EQ(host->webView->photoBrowser(browser, 4), QUrl("http://127.0.0.1:9/p/5.jpg"));
    EXPECT_TRUE(host->webView->photoBrowser(browser, 5).isEmpty());
}

// A page zoomed out to half size has an inner width twice the view's: a tap at view point (100, 40)
// must be looked up at page point (200, 80), where the picture is. Without the scale the lookup
// lands on empty page and nothing opens.
TEST_F(ArticleWebViewTest, TapPointIsScaledToThePage)
{
    show(QStringLiteral("<body style=\"margin:0\"><img style=\"position:absolute;left:180px;top:60px;"
                        "width:40px;height:40px\" src=\"http://127.0.0.1:9/p/zoomed.jpg\"></body>"));
    host->webView->page()->setZoomFactor(0.5);
    QSize inner;
    host->webView->windowSize([&](const QSize &size) { inner = size; });
    ASSERT_TRUE(support::pumpUntil([&] { return inner.isValid(); }, 10000));
    EXPECT_EQ(inner.width(), 2 * int(host->webView->width()));
    EXPECT_EQ(inner.height(), 2 * int(host->webView->height()));

    host->webView->webImageTap(QPointF(100, 40));
    ASSERT_TRUE(support::pumpUntil([&] { return presentedBrowser() != nullptr; }, 10000));
    EXPECT_EQ(QUrl::toStringList(host->webView->photos()), QStringList{"http://127.0.0.1:9/p/zoomed.jpg"});
}

// The view holds its host screen weakly: when the host closes, the view forgets it rather than keeping
// it alive, and a picture tap that lands afterwards opens nothing and does not crash.
TEST_F(ArticleWebViewTest, DoesNotKeepItsHostAlive)
{
    QVMyWebView view(QRectF(0, 0, 320, 480));
    auto other = std::make_unique<ViewController>();
    view.setPViewController(other.get());
    EXPECT_EQ(view.pViewController(), other.get());
    other.reset();
    EXPECT_EQ(view.pViewController(), nullptr);
    view.previewImageWithUrl(QStringLiteral("http://127.0.0.1:9/p/1.jpg"));
    EXPECT_TRUE(view.photos().isEmpty());
}
