#include <memory>
#include <ostream>
#include <utility>
#include <vector>

#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "WidgetsTestSupport.h"
#include "core/QVConfigrationTool.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/LogCapture.h"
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
        webView = makeWebView(QRectF(0, 64, view()->width(), view()->height() - 64), view());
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

protected:
    virtual QVMyWebView *makeWebView(const QRectF &frame, QWidget *parent)
    {
        return new QVMyWebView(frame, parent);
    }
};

// The app's wiring (its resources hold the element script) in a shown window whose root is the host.
class ArticleWebViewTest : public widgets_test::WidgetsFixture
{
protected:
    void SetUp() override
    {
        widgets_test::WidgetsFixture::SetUp();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, kServer);
        host = makeHost();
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
        QWidget *input = host->webView->inputWidget();
        ASSERT_NE(input, nullptr);
        QTest::mouseClick(input, Qt::LeftButton, {}, point.toPoint());
    }

    virtual ArticleHost *makeHost() { return new ArticleHost; }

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
const QString kFivePictures =
    QStringLiteral("<html><body style=\"margin:0\">"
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

    // Other servers than the page's, on loopback still: the engine fetches the pictures.
    show(QStringLiteral("<p>通知</p><img src=\"http://127.0.0.2/1.jpg\"><img src=\"https://127.0.0.3/2.png\">"
                        "<img src=\"/upload/3.jpg\"><img src=\"pics/4.jpg\"><img src=\"//127.0.0.4/5.gif\">"
                        "<img alt=\"no source\"><img src=\"../图 6.jpg\">"));
    ASSERT_TRUE(host->webView->urlArray().has_value());
    EXPECT_EQ(*host->webView->urlArray(),
              (QStringList{"http://127.0.0.2/1.jpg", "https://127.0.0.3/2.png",
                           "http://127.0.0.1:9/upload/3.jpg", "http://127.0.0.1:9/news/2024/pics/4.jpg",
                           "http://127.0.0.4/5.gif", "http://127.0.0.1:9/news/%E5%9B%BE%206.jpg"}));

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
// zoom-to-fill; a tap on the text opens nothing, and no tap prints the page's tags unless
// "widgets.articleweb" is asked for. A browser that starts on the first photo, misses pictures, opens
// for any tap, or a console line per tap would show here.
TEST_F(ArticleWebViewTest, TappingAPictureOpensTheBrowserAtIt)
{
    support::LogCapture console;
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
    EXPECT_EQ(
        QUrl::toStringList(host->webView->photos()),
        (QStringList{"http://127.0.0.1:9/p/1.jpg", "http://127.0.0.1:9/p/2.jpg", "http://127.0.0.1:9/p/3.jpg",
                     "http://127.0.0.1:9/p/4.jpg", "http://127.0.0.1:9/p/5.jpg"}));
    EXPECT_EQ(host->webView->numberOfPhotosInPhotoBrowser(browser), 5);
    EXPECT_EQ(host->webView->photoBrowser(browser, 4), QUrl("http://127.0.0.1:9/p/5.jpg"));
    EXPECT_TRUE(host->webView->photoBrowser(browser, 5).isEmpty());
    EXPECT_FALSE(console.text().contains(QStringLiteral("tags ="))) << console.text().toStdString();
}

// A page zoomed out to half size has an inner width twice the view's: a tap at view point (100, 40)
// must be looked up at page point (200, 80), where the picture is. Without the scale the lookup
// lands on empty page and nothing opens.
TEST_F(ArticleWebViewTest, TapPointIsScaledToThePage)
{
    show(QStringLiteral("<body style=\"margin:0\"><img style=\"position:absolute;left:180px;top:60px;"
                        "width:40px;height:40px\" src=\"http://127.0.0.1:9/p/zoomed.jpg\"></body>"));
    host->webView->setZoomFactor(0.5);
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

namespace {

// An article view that can hold the answers to its page-markup script back and deliver them later, as a
// page busy with other work would.
class LateAnswerWebView : public QVMyWebView
{
public:
    using QVMyWebView::QVMyWebView;

    void evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> callback) override
    {
        if (!holdMarkup || !callback || script != QLatin1String("document.documentElement.innerHTML")) {
            QVMyWebView::evaluateJavaScript(script, std::move(callback));
            return;
        }
        // The view drops answers once it is gone, so `this` is alive whenever this runs.
        QVMyWebView::evaluateJavaScript(script,
                                        [this, callback = std::move(callback)](const QVariant &result) {
                                            held.push_back({result, callback});
                                        });
    }

    void deliverHeld()
    {
        const std::vector<Answer> answers = std::exchange(held, {});
        for (const Answer &answer : answers)
            answer.callback(answer.result);
    }

    struct Answer
    {
        QVariant result;
        std::function<void(const QVariant &)> callback;
    };
    bool holdMarkup = false;
    std::vector<Answer> held;
};

class LateAnswerHost : public ArticleHost
{
protected:
    QVMyWebView *makeWebView(const QRectF &frame, QWidget *parent) override
    {
        return new LateAnswerWebView(frame, parent);
    }
};

enum class Arrival { WhileTheNewPageLoads, AfterTheNewPageIsCollected };

struct LateAnswerCase
{
    const char *name;
    Arrival arrival;
};

void PrintTo(const LateAnswerCase &c, std::ostream *out)
{
    *out << c.name << ": the old page's markup arrives "
         << (c.arrival == Arrival::WhileTheNewPageLoads ? "while the new page loads"
                                                        : "after the new page's pictures were collected");
}

const QString kOldPage = QStringLiteral("<img src=\"/old/a1.jpg\"><img src=\"/old/a2.jpg\">");
const QString kNewPage = QStringLiteral("<p>新闻</p><img src=\"/new/b1.jpg\">");

} // namespace

class ArticleLateAnswerTest : public ArticleWebViewTest, public ::testing::WithParamInterface<LateAnswerCase>
{
protected:
    ArticleHost *makeHost() override { return new LateAnswerHost; }
    LateAnswerWebView *article() const { return static_cast<LateAnswerWebView *>(host->webView.data()); }
};

// The picture list belongs to the last completed load. The host asks for the old page's markup, the
// answer is held back while a new page starts loading, and it arrives while the new page loads or after
// the new page's pictures were collected. Either way it is dropped: the list ends as the new page's and
// the late answer's `done` never runs. Without the count of loads the late answer would put the old
// pictures back over the new list, and tell the host a page was collected that is no longer shown.
TEST_P(ArticleLateAnswerTest, MarkupOfAnOlderPageIsDropped)
{
    const LateAnswerCase &c = GetParam();
    const QStringList oldPictures{"http://127.0.0.1:9/old/a1.jpg", "http://127.0.0.1:9/old/a2.jpg"};
    const QStringList newPictures{"http://127.0.0.1:9/new/b1.jpg"};
    show(kOldPage);
    ASSERT_EQ(host->webView->urlArray().value_or(QStringList()), oldPictures);

    LateAnswerWebView *view = article();
    view->holdMarkup = true;
    int lateDone = 0;
    view->loadContentAllImage([&] { ++lateDone; });
    ASSERT_TRUE(support::pumpUntil([&] { return !view->held.empty(); }, 10000));
    ASSERT_TRUE(view->held.front().result.toString().contains(QStringLiteral("/old/a1.jpg")))
        << "the held answer is the old page's markup";
    view->holdMarkup = false;

    bool started = false;
    view->setLoadStartedHandler([&] { started = true; });
    const int collectedBefore = host->collected;
    view->loadHtmlString(kNewPage, kPage);
    if (c.arrival == Arrival::WhileTheNewPageLoads) {
        ASSERT_TRUE(support::pumpUntil([&] { return started; }, 30000));
        view->deliverHeld();
    }
    ASSERT_TRUE(support::pumpUntil([&] { return host->collected > collectedBefore; }, 30000))
        << "the new page's pictures were never collected";
    if (c.arrival == Arrival::AfterTheNewPageIsCollected) {
        ASSERT_EQ(host->webView->urlArray().value_or(QStringList()), newPictures);
        view->deliverHeld();
    }
    support::pumpEvents();
    EXPECT_EQ(host->webView->urlArray().value_or(QStringList()), newPictures);
    EXPECT_EQ(lateDone, 0);
}

INSTANTIATE_TEST_SUITE_P(Arrivals, ArticleLateAnswerTest,
                         ::testing::Values(LateAnswerCase{"whileLoading", Arrival::WhileTheNewPageLoads},
                                           LateAnswerCase{"afterCollected",
                                                          Arrival::AfterTheNewPageIsCollected}),
                         [](const auto &info) { return std::string(info.param.name); });
