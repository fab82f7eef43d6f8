#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>

#include <QDesktopServices>
#include <QObject>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "platform/net/HttpCookie.h"
#include "platform/net/LoopbackGuard.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebLoadErrorView.h"
#include "platform/ui/WebView.h"
#include "support/CasePrinters.h"
#include "support/ExpectedWarnings.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"

using platform::ui::WebView;

namespace {
// Nothing in these pages may leave the machine: relative addresses resolve to a closed loopback port.
const QUrl kBase(QStringLiteral("http://127.0.0.1:9/news/"));

// Stands in for the desktop's mail, phone and app launchers, to see whether anything reached them.
class DesktopLauncher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public Q_SLOTS:
    void open(const QUrl &url) { opened << url; }
};

class WebViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        view = std::make_unique<WebView>(QRectF(0, 0, 320, 480));
        view->show();
        view->setLoadStartedHandler([this] { ++started; });
        view->setLoadFinishedHandler([this](bool ok) { finished << ok; });
    }

    // Loads `html` on the loopback base and waits for the engine to finish.
    void load(const QString &html, WebView::PageScripts scripts = WebView::PageScripts::Run)
    {
        const qsizetype before = finished.size();
        view->loadHtmlString(html, kBase, scripts);
        ASSERT_TRUE(support::pumpUntil([&] { return finished.size() > before; }, 30000))
            << "the page never finished loading";
    }

    // Taps the element with `id` (one that leads nowhere) until the page hears a click: the engine
    // drops input that comes before it is ready for it, and takes it in order after.
    void tapUntilThePageHears(const QString &id)
    {
        evaluate(QStringLiteral("window.heardClicks = 0;"
                                " document.addEventListener('click', () => ++window.heardClicks);"));
        for (int attempt = 0; attempt < 20; ++attempt) {
            tap(id);
            if (support::pumpUntil([&] { return evaluate(QStringLiteral("window.heardClicks")).toInt() > 0; },
                                   500))
                return;
        }
        FAIL() << "the page never heard a tap";
    }

    // Clicks the element with `id` as a finger would: a real press and release on the engine's input
    // widget, so the engine sees a user gesture.
    void tap(const QString &id)
    {
        const QVariantList centre =
            evaluate(
                QStringLiteral("(() => { const r = document.getElementById('%1').getBoundingClientRect();"
                               " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
                    .arg(id))
                .toList();
        ASSERT_EQ(centre.size(), 2) << id.toStdString();
        QWidget *input = view->inputWidget();
        ASSERT_NE(input, nullptr);
        const QPoint at(int(centre[0].toDouble()), int(centre[1].toDouble()));
        QTest::mouseClick(input, Qt::LeftButton, {}, at);
    }

    QVariant evaluate(const QString &script)
    {
        QVariant value;
        bool done = false;
        view->evaluateJavaScript(script, [&](const QVariant &result) {
            value = result;
            done = true;
        });
        EXPECT_TRUE(support::pumpUntil([&] { return done; }, 10000)) << script.toStdString();
        return value;
    }

    std::unique_ptr<WebView> view;
    int started = 0;
    QList<bool> finished;
};
} // namespace

// A page given as text loads with both hooks told once, scripts see the base address for relative
// links, results come back typed, and the title is the page's own (none for an untitled page, not the
// address the engine shows in its place).
TEST_F(WebViewTest, LoadsHtmlAndEvaluatesScripts)
{
    load(QStringLiteral("<html><head><title>校园通知</title></head>"
                        "<body><p id=\"x\">hello</p><img src=\"pics/a.png\"></body></html>"));
    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, QList<bool>{true});
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->title(), "校园通知");
    EXPECT_EQ(evaluate("document.title").toString(), "校园通知");
    EXPECT_EQ(evaluate("document.getElementById('x').textContent.length * 2").toDouble(), 10.0);
    EXPECT_EQ(evaluate("document.querySelector('img').src").toString(), "http://127.0.0.1:9/news/pics/a.png");
    EXPECT_FALSE(evaluate("undefined").isValid());

    load(QStringLiteral("<html><body>no title</body></html>"));
    EXPECT_EQ(view->title(), "");
    EXPECT_EQ(finished.size(), 2);
}

// Under the tests' loopback guard, a page's request to a host beyond loopback (a picture of another
// site) is blocked before the engine looks the host up, with the guard's warning, and the page around
// it still loads. Without the guard on the engine's profile the picture would be fetched from the
// network and nothing would be said.
TEST_F(WebViewTest, APageReachesNothingBeyondLoopback)
{
    support::ExpectWarning refusal(QString::fromLatin1(platform::LoopbackGuard::kRefusal));
    load(QStringLiteral("<p id=\"text\">通知</p><img id=\"far\" src=\"http://pictures.example.cn/a.png\">"));
    ASSERT_TRUE(support::pumpUntil([&] { return refusal.count() > 0; }, 10000)) << "nothing was refused";
    EXPECT_EQ(finished.last(), true);
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('far').naturalWidth")).toInt(), 0);
}

// A record's body shown with its scripts off runs none of them, inline or in attributes, while the
// view's own scripts still read and change the page; a later load turns the page's scripts on again.
// Would catch the engine's script switch left on, or one that also silences the view's own scripts
// (the picture collection and tap-to-browse run through them).
TEST_F(WebViewTest, PageScriptsOffLeavesTheViewsOwnScripts)
{
    const QString body =
        QStringLiteral("<html><head><title>原题</title>"
                       "<script>document.title = 'ran';</script></head>"
                       "<body onload=\"document.title = 'loaded'\"><img id=\"p\" src=\"a.png\">"
                       "</body></html>");
    load(body, WebView::PageScripts::Off);
    EXPECT_EQ(evaluate("document.title").toString(), "原题");
    EXPECT_EQ(evaluate("document.getElementById('p').src").toString(), "http://127.0.0.1:9/news/a.png");
    EXPECT_EQ(evaluate("document.body.setAttribute('data-seen', '1'); document.body.dataset.seen").toString(),
              "1");

    load(body);
    EXPECT_NE(evaluate("document.title").toString(), "原题");
}

// Only http and https are followed inside the view; a tapped phone, mail, message or app link goes to
// the external handler (the host confirms before opening it) and never to the desktop by itself; web
// links ask the navigation hook first, and a refusal keeps the page.
TEST_F(WebViewTest, LinksOfOtherSchemesGoToTheExternalHandlerOnly)
{
    DesktopLauncher launcher;
    const QStringList schemes{"tel", "mailto", "sms", "qindra-demo"};
    for (const QString &scheme : schemes)
        QDesktopServices::setUrlHandler(scheme, &launcher, "open");
    const std::shared_ptr<void> unregister(nullptr, [&](void *) {
        for (const QString &scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    });

    QList<QPointF> taps;
    view->setTapHandler([&](const QPointF &point) { taps << point; });
    QList<QPair<QUrl, WebView::NavigationType>> asked;
    view->setShouldStartLoadHandler([&](const QUrl &url, WebView::NavigationType type) {
        asked.append({url, type});
        return url.path() != "/news/blocked";
    });
    load(QStringLiteral("<style>a { display: block; height: 40px; }</style>"
                        "<a id=\"tel\" href=\"tel:10086\">call</a>"
                        "<a id=\"mail\" href=\"mailto:office@example.org\">mail</a>"
                        "<a id=\"sms\" href=\"sms:10086\">sms</a>"
                        "<a id=\"app\" href=\"qindra-demo://open?id=1\" target=\"_blank\">app</a>"
                        "<a id=\"web\" href=\"blocked\">web</a>"
                        "<p id=\"still\">still</p>"));
    const QUrl page = view->url();
    ASSERT_NO_FATAL_FAILURE(tapUntilThePageHears(QStringLiteral("still")));
    taps.clear();

    // With no handler a tapped phone link is dropped (the view says so on its log). A phone link is
    // decided apart from web links, so its turn is waited for on its own.
    {
        const support::LogCapture log({"platform.ui.webview"});
        tap("tel");
        tap("web");
        QINDRA_PUMP_UNTIL(!asked.isEmpty() &&
                          log.text().contains(QStringLiteral("no handler for tel: dropped")));
    }
    support::pumpEvents();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first().first, QUrl("http://127.0.0.1:9/news/blocked"));
    EXPECT_EQ(asked.first().second, WebView::NavigationType::LinkClicked);
    EXPECT_EQ(view->url(), page);
    EXPECT_FALSE(view->showsLoadError()) << "a refused link is no failed load";

    QList<QUrl> handed;
    view->setExternalUrlHandler([&](const QUrl &url) { handed << url; });
    for (const char *id : {"tel", "mail", "sms", "app"})
        tap(id);
    QINDRA_PUMP_UNTIL(handed.size() == 4);
    support::pumpEvents();
    EXPECT_EQ(QUrl::toStringList(handed), (QStringList{"tel:10086", "mailto:office@example.org", "sms:10086",
                                                       "qindra-demo://open?id=1"}));
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(view->url(), page);
    EXPECT_TRUE(launcher.opened.isEmpty());
    // The host's tap hook saw every tap as well, in view coordinates (links are 40 points apart).
    ASSERT_EQ(taps.size(), 6);
    EXPECT_EQ(taps[1].y() - taps[0].y(), 160);
}

// A page wider than the view is zoomed out to the view's width when the view scales pages to fit;
// the next, narrow page starts again at full size rather than inheriting the zoom.
TEST_F(WebViewTest, ScalesWidePagesToFit)
{
    view->setScalesPageToFit(true);
    load(QStringLiteral("<body style=\"margin:0\"><div style=\"width:640px;height:10px\"></div></body>"));
    QINDRA_PUMP_UNTIL(qAbs(view->zoomFactor() - 0.5) < 0.01);
    load(QStringLiteral("<body style=\"margin:0\"><p>narrow</p></body>"));
    support::pumpEvents();
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);
    view->setScalesPageToFit(false);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);
}

// A host that closes while a script is still running must not be called back into: the result of a
// script evaluated just before the view went away is dropped, and the view held no reference that
// kept the host object alive.
TEST_F(WebViewTest, ClosedHostIsNotCalledBack)
{
    load(QStringLiteral("<p>page</p>"));
    auto host = std::make_unique<QObject>();
    QPointer<QObject> weakHost = host.get();
    int calls = 0;
    view->evaluateJavaScript("document.body.innerHTML", [weakHost, &calls](const QVariant &) {
        if (weakHost)
            ++calls;
    });
    view->setLoadFinishedHandler([weakHost, &calls](bool) { calls += weakHost ? 100 : 1000; });
    view.reset();
    host.reset();
    support::pumpEvents();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(weakHost.isNull());
}

namespace {
// A server's photo far wider than any phone (1200 by 800), under a page of text taller than the view.
QString widePhotoPage(const QString &style = QString())
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("<p>第%1段：本周五举行食堂开放日，欢迎家长参加，了解学生午餐的准备过程。</p>")
                    .arg(i);
    // Built by joining: the picture's escapes read as place markers to QString::arg.
    return QStringLiteral("<html><head><style>") + style +
           QStringLiteral(
               "</style></head><body><h1>开放日</h1>"
               "<img id=\"photo\" src=\"data:image/svg+xml,%3Csvg xmlns='http://www.w3.org/2000/svg'"
               " width='1200' height='800'%3E%3Crect width='1200' height='800' fill='%23cde'/%3E"
               "%3C/svg%3E\">") +
           text + QStringLiteral("</body></html>");
}

struct FitCase
{
    const char *label;
    qreal width;
    WebView::PageScripts scripts;
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.label;
}

class WebViewFitTest : public WebViewTest, public ::testing::WithParamInterface<FitCase>
{
};
} // namespace

// A page is shown as a phone shows it, with its own scripts running or not (a server's body runs
// without): laid out at the view's whole width with no scroll bar beside it, a photo wider than the
// screen shrunk into the page's column with its proportions kept, nothing wider than the view, and the
// page still scrolls. Would catch the desktop's scroll bars (with arrow buttons, taking
// part of a narrow screen) or a full-size photo that makes the page scroll sideways.
TEST_P(WebViewFitTest, PageFitsThePhone)
{
    const FitCase &c = GetParam();
    view->setFrame(QRectF(0, 0, c.width, 480));
    load(widePhotoPage(), c.scripts);
    const QVariantList sizes =
        evaluate(QStringLiteral("(() => { const d = document.documentElement;"
                                " const r = document.getElementById('photo').getBoundingClientRect();"
                                " return [window.innerWidth, d.clientWidth, d.scrollWidth, r.right, r.width,"
                                " r.height]; })()"))
            .toList();
    ASSERT_EQ(sizes.size(), 6);
    EXPECT_EQ(sizes[0].toDouble(), c.width) << "the page is laid out at the view's width";
    EXPECT_EQ(sizes[1].toDouble(), c.width) << "a scroll bar takes part of the width";
    EXPECT_LE(sizes[2].toDouble(), c.width) << "the page is wider than the view";
    EXPECT_LE(sizes[3].toDouble(), c.width) << "the photo reaches past the view's edge";
    EXPECT_GT(sizes[4].toDouble(), c.width / 2) << "the photo is shrunk to its column, not away";
    EXPECT_NEAR(sizes[5].toDouble(), sizes[4].toDouble() * 800 / 1200, 1);

    EXPECT_GT(evaluate(QStringLiteral("window.scrollBy(0, 300); window.scrollY")).toDouble(), 0)
        << "the page no longer scrolls";
}

INSTANTIATE_TEST_SUITE_P(Widths, WebViewFitTest,
                         ::testing::Values(FitCase{"phone_375_scripts_on", 375, WebView::PageScripts::Run},
                                           FitCase{"phone_375_scripts_off", 375, WebView::PageScripts::Off},
                                           FitCase{"phone_320_scripts_off", 320, WebView::PageScripts::Off}));

// The page's own picture sizes stand: the view only keeps pictures within their column. Would catch the
// view's rule outweighing a page that sizes its pictures itself.
TEST_F(WebViewTest, PagesOwnPictureSizesStand)
{
    view->setFrame(QRectF(0, 0, 375, 480));
    load(widePhotoPage(QStringLiteral("img { height: 30px; }")), WebView::PageScripts::Off);
    EXPECT_EQ(evaluate(QStringLiteral("document.getElementById('photo').getBoundingClientRect().height"))
                  .toDouble(),
              30);
}

#include "WebViewTest.moc"

// A page that needs the user's session gets the cookies from the engine's store for its server: the
// page and the server's own pictures carry them, a cookie whose name or value would split the header
// is left out rather than sent broken, and a load before any cookie was given sends none.
TEST_F(WebViewTest, LoadsAnAddressWithRequestCookies)
{
    // A loopback address of its own: the engine's cookie store lives as long as the process, and
    // cookies are kept per host, whatever the port.
    support::TestHttpServer server(nullptr, QHostAddress(QStringLiteral("127.0.0.3")));
    ASSERT_TRUE(server.isListening());
    server.setResponse("/report.html",
                       support::TestResponse::text("<html><head><title>周报</title></head>"
                                                   "<body><img src=\"/pic.png\"></body></html>",
                                                   200, "text/html; charset=utf-8"));
    view->loadUrl(QUrl(server.address() + "/report.html"), {});
    ASSERT_TRUE(support::pumpUntil([&] { return finished.size() == 1; }, 30000));
    ASSERT_EQ(server.requestsTo("/report.html").size(), 1);
    EXPECT_TRUE(server.requestsTo("/report.html").first().header("Cookie").isEmpty());

    const QList<platform::HttpCookie> cookies{platform::HttpCookie("rsessionid", "abc123"),
                                              platform::HttpCookie("code", "5f1d"),
                                              platform::HttpCookie("bad", "x; other=1")};
    const QList<platform::HttpCookie> stored = WebView::pageCookies(cookies, QUrl(server.address()));
    ASSERT_EQ(stored.size(), 2);
    EXPECT_TRUE(stored[0].isHttpOnly());
    EXPECT_TRUE(stored[0].isSessionCookie());

    server.clearRequests();
    view->loadUrl(QUrl(server.address() + "/report.html"), cookies);
    ASSERT_TRUE(support::pumpUntil([&] { return finished.size() == 2; }, 30000));
    EXPECT_EQ(view->title(), "周报");
    const QList<support::RecordedRequest> pages = server.requestsTo("/report.html");
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.first().header("Cookie"), QByteArray("rsessionid=abc123; code=5f1d"));
    ASSERT_TRUE(support::pumpUntil([&] { return !server.requestsTo("/pic.png").isEmpty(); }, 10000));
    EXPECT_EQ(server.requestsTo("/pic.png").last().header("Cookie"),
              QByteArray("rsessionid=abc123; code=5f1d"));
}

// The session given with a page stays with that page's server: a redirect to another server (a
// second loopback address and port) arrives there without it, while the first server had it. Would
// catch the cookies sent as a header of the request, which the engine keeps across the redirect.
TEST_F(WebViewTest, RequestCookiesDoNotFollowARedirectToAnotherServer)
{
    support::TestHttpServer elsewhere(nullptr, QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(elsewhere.isListening());
    elsewhere.setResponse("/landing.html", support::TestResponse::text(
                                               "<html><head><title>别处</title></head><body></body></html>",
                                               200, "text/html; charset=utf-8"));
    support::TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    support::TestResponse redirect = support::TestResponse::text("", 302);
    redirect.headers << qMakePair(QByteArray("Location"), (elsewhere.address() + "/landing.html").toUtf8());
    server.setResponse("/report.html", redirect);

    view->loadUrl(QUrl(server.address() + "/report.html"),
                  {platform::HttpCookie("rsessionid", "abc123"), platform::HttpCookie("code", "5f1d")});
    ASSERT_TRUE(support::pumpUntil([&] { return !elsewhere.requestsTo("/landing.html").isEmpty(); }, 30000));
    ASSERT_EQ(server.requestsTo("/report.html").size(), 1);
    EXPECT_EQ(server.requestsTo("/report.html").first().header("Cookie"),
              QByteArray("rsessionid=abc123; code=5f1d"));
    EXPECT_EQ(elsewhere.requestsTo("/landing.html").first().header("Cookie"), QByteArray());
}

// The content height is the page's own, in the view's points: a page taller than the view reports its
// full height, a short one not the view's. Would catch the view's height reported in its place.
TEST_F(WebViewTest, MeasuresTheContentHeight)
{
    const auto measure = [this] {
        qreal height = -1;
        view->measureContentHeight([&](qreal measured) { height = measured; });
        EXPECT_TRUE(support::pumpUntil([&] { return height >= 0; }, 10000));
        return height;
    };
    load(
        QStringLiteral("<html><body style=\"margin:0\"><div style=\"height:1500px\">长</div></body></html>"));
    EXPECT_NEAR(measure(), 1500, 1);
    load(QStringLiteral("<html><body style=\"margin:0\"><div style=\"height:120px\">短</div></body></html>"));
    EXPECT_LT(measure(), 480);
}

namespace {
// How a page load fails: `answer` on the page's route, or no server listening at all.
struct LoadFailureCase
{
    const char *scenario;
    std::optional<support::TestResponse> answer;
};
using scenario_cases::PrintTo;

class WebViewLoadFailureTest : public WebViewTest, public ::testing::WithParamInterface<LoadFailureCase>
{
protected:
    bool errorOnTop() const
    {
        const QWidget *top = view->childAt(view->rect().center());
        return view->showsLoadError() && top &&
               (top == view->loadErrorView() || view->loadErrorView()->isAncestorOf(top));
    }
    void tapRetry()
    {
        platform::ui::Button *retry = view->loadErrorView()->retryButton();
        ASSERT_TRUE(retry->isEnabled());
        QTest::mouseClick(retry, Qt::LeftButton, {}, retry->rect().center());
    }
};
} // namespace

// A page that cannot be loaded (nothing listening, an error answer, a dropped connection) shows our
// message with a retry button over the page, never the engine's English error page; the host still
// hears of the failure. Retrying loads the same address again (with the host's cookies); when it
// loads, the message goes. Would catch the engine's page left to show, or a retry that does nothing.
TEST_P(WebViewLoadFailureTest, ShowsTheErrorViewAndRetries)
{
    support::TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    const QUrl page(server.address() + "/help.html");
    if (GetParam().answer)
        server.setResponse("/help.html", *GetParam().answer);
    else
        server.close();

    view->loadUrl(page, {platform::HttpCookie("rsessionid", "abc123")});
    QINDRA_PUMP_UNTIL(!finished.isEmpty() && view->showsLoadError());
    EXPECT_EQ(finished, QList<bool>{false});
    EXPECT_TRUE(errorOnTop());
    EXPECT_EQ(view->loadErrorView()->frame(), view->bounds());
    EXPECT_EQ(view->loadErrorView()->messageLabel()->text(), "网络连接错误，请检查网络连接！");
    EXPECT_EQ(view->loadErrorView()->retryButton()->currentTitle(), "重新加载");
    const QString shown = evaluate("document.body ? document.body.innerText : ''").toString();
    EXPECT_FALSE(shown.contains("reached") || shown.contains("ERR_") || shown.contains("HTTP ERROR"))
        << shown.toStdString();

    // Retrying while the failure lasts fails again, visibly, and reaches the page once more. Only the
    // page's own requests count: the engine may also ask for the site's icon, when it likes.
    const qsizetype requestsBefore = server.requestsTo("/help.html").size();
    tapRetry();
    QINDRA_PUMP_UNTIL(finished.size() == 2 && view->showsLoadError() &&
                      view->loadErrorView()->retryButton()->isEnabled());
    EXPECT_EQ(started, 2);
    if (!GetParam().answer)
        return;
    EXPECT_EQ(server.requestsTo("/help.html").size(), requestsBefore + 1);

    server.setResponse("/help.html", support::TestResponse::text(
                                         "<html><head><title>使用帮助</title></head><body>帮助</body></html>",
                                         200, "text/html; charset=utf-8"));
    server.clearRequests();
    tapRetry();
    QINDRA_PUMP_UNTIL(finished.size() == 3);
    EXPECT_EQ(finished.last(), true);
    EXPECT_FALSE(view->showsLoadError());
    EXPECT_EQ(view->title(), "使用帮助");
    ASSERT_EQ(server.requestsTo("/help.html").size(), 1);
    // The engine's cookie store lasts as long as the process and keeps cookies per host, so other tests'
    // cookies for this host may come along; the page's own must be there.
    const QList<QByteArray> sent = server.requestsTo("/help.html").first().header("Cookie").split(';');
    EXPECT_TRUE(std::any_of(sent.begin(), sent.end(), [](const QByteArray &cookie) {
        return cookie.trimmed() == "rsessionid=abc123";
    })) << server.requestsTo("/help.html").first().header("Cookie").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Failures, WebViewLoadFailureTest,
    ::testing::Values(LoadFailureCase{"connection refused", std::nullopt},
                      LoadFailureCase{"not found without a body", support::TestResponse::text("", 404)},
                      LoadFailureCase{"server error", support::TestResponse::text("", 500)},
                      LoadFailureCase{"connection dropped", [] {
                                          support::TestResponse dropped;
                                          dropped.closeWithoutAnswer = true;
                                          return dropped;
                                      }()}));

// An address that is no web address at all (a server's menu gave "xx") fails as a page that cannot be
// reached: our message over the page, the host told of the failure, and a retry that fails again,
// visibly. The engine would leave the view blank without a word. Nothing is handed to the desktop.
TEST_F(WebViewLoadFailureTest, AddressWithoutSchemeShowsTheErrorView)
{
    QList<QUrl> handed;
    view->setExternalUrlHandler([&](const QUrl &url) { handed << url; });
    for (const bool withCookies : {false, true}) {
        SCOPED_TRACE(withCookies ? "with the session's cookies" : "plain");
        finished.clear();
        started = 0;
        if (withCookies)
            view->loadUrl(QUrl("xx"), {platform::HttpCookie("rsessionid", "abc123")});
        else
            view->loadUrl(QUrl("xx"));
        QINDRA_PUMP_UNTIL(!finished.isEmpty() && view->showsLoadError());
        EXPECT_EQ(finished, QList<bool>{false});
        EXPECT_EQ(started, 1);
        EXPECT_TRUE(errorOnTop());
        EXPECT_EQ(view->loadErrorView()->messageLabel()->text(), "网络连接错误，请检查网络连接！");

        tapRetry();
        QINDRA_PUMP_UNTIL(finished.size() == 2 && view->showsLoadError() &&
                          view->loadErrorView()->retryButton()->isEnabled());
        EXPECT_EQ(started, 2);
    }
    support::pumpEvents();
    EXPECT_TRUE(handed.isEmpty()) << QUrl::toStringList(handed).join(' ').toStdString();
}

// A load the host turns away, or one it stops, is no failure: the page stays without a message.
TEST_F(WebViewTest, TurnedAwayOrStoppedLoadShowsNoError)
{
    support::TestHttpServer server;
    server.setResponse("/slow.html", support::TestResponse::text("<p>slow</p>", 200, "text/html").held());
    load(QStringLiteral("<p>first</p>"));

    view->setShouldStartLoadHandler(
        [](const QUrl &url, WebView::NavigationType) { return url.path() != "/refused.html"; });
    view->loadUrl(QUrl(server.address() + "/refused.html"));
    view->loadUrl(QUrl(server.address() + "/slow.html"));
    QINDRA_PUMP_UNTIL(server.heldCount() == 1);
    view->stop();
    QINDRA_PUMP_UNTIL(!view->isLoading());
    support::pumpEvents();
    EXPECT_FALSE(view->showsLoadError());
    EXPECT_TRUE(server.requestsTo("/refused.html").isEmpty());
    server.releaseHeld();
}
