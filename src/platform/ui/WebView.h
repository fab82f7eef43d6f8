#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QUrl>
#include <QVariant>

#include "platform/net/HttpCookie.h"
#include "platform/ui/View.h"
#include "platform/ui/WebEngineClient.h"

namespace platform::ui {

class Label;
class WebEngineLoader;
class WebEnginePage;
class WebLoadErrorView;

// A view that shows web pages, on the web engine plugin (loaded when the first web view is made). When
// the plugin cannot be loaded the view says so in place of the page, and every load fails.
//
// A page that fails to load (no connection, an error answer, an address without a scheme, which no engine
// can load) is covered by a message with a button that loads it again (WebLoadErrorView); the engine's
// own error page never shows. The load-finished hook is
// still told of the failure.
//
// Every page is shown as a phone shows it: laid out at the view's width with no scroll bars (it still
// scrolls by wheel and drag), its pictures never wider than their column.
//
// Links: only http and https addresses are followed inside the view. A link to any other scheme (tel:,
// mailto:, sms:, an app's own scheme) is never opened here; it goes to the external-address handler,
// and with no handler set it is dropped (logged at debug level). The handler is where the host asks
// the user before handing the address to the desktop.
//
// Lifetime: the view keeps its hooks as std::function and holds no owning pointer to its host. A host
// screen that owns the view must capture only weak references to itself in the hooks (a QPointer to
// the screen, or `this` when the screen owns the view and so outlives every call), so that the view
// never keeps a closed screen alive. Script results arrive later; they are dropped when the view is
// gone by then.
class WebView : public View, private WebEngineClient
{
    Q_OBJECT

public:
    // Why a page is about to load.
    enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, Other };

    explicit WebView(QWidget *parent = nullptr);
    explicit WebView(const QRectF &frame, QWidget *parent = nullptr);
    // A view on the engine of `engines` instead of the process's shared loader.
    WebView(const QRectF &frame, WebEngineLoader &engines, QWidget *parent = nullptr);
    ~WebView() override;

    // The text shown in place of pages when there is no web engine.
    static constexpr const char16_t *kNoEngineText = u"网页无法加载";

    void loadUrl(const QUrl &url);
    // The same with `cookies` put in the engine's cookie store for the address's server (scheme, host
    // and port) first: how a host shows a page that needs the user's session. That server's pages
    // carry them; a redirect or link to another server does not. Only their names and values are
    // taken: each is a session cookie the page's scripts cannot read, marked secure for an https
    // server. Cookies with a name or value that would break the Cookie header are left out.
    void loadUrl(const QUrl &url, const QList<HttpCookie> &cookies);
    // The cookies loadUrl stores for `cookies` and the server of `url`.
    static QList<HttpCookie> pageCookies(const QList<HttpCookie> &cookies, const QUrl &url);
    // Whether the scripts of a page shown from text run.
    enum class PageScripts { Run, Off };

    // Shows `html` as if it had been loaded from `baseUrl`: relative addresses in it resolve there.
    // With PageScripts::Off the text's own scripts never run (evaluateJavaScript still works); a later
    // loadUrl turns them on again.
    void loadHtmlString(const QString &html, const QUrl &baseUrl = QUrl(),
                        PageScripts scripts = PageScripts::Run);

    QUrl url() const;
    // The page's own <title>; empty for a page without one.
    QString title() const;
    bool isLoading() const { return m_loading; }
    bool canGoBack() const;
    bool canGoForward() const;
    void goBack();
    void goForward();
    void reload();
    void stop();

    // Whether a page wider than the view is zoomed out to the view's width after it loads.
    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool scales);
    qreal zoomFactor() const;
    // Zooms the page as it is now; the next load with scalesPageToFit() fits it afresh.
    void setZoomFactor(qreal factor);

    // Runs `script` in the page; `callback` gets its result (numbers as double, strings, lists, maps;
    // an invalid QVariant for undefined or on error), later, on the main thread, unless the view is gone.
    // Virtual only as a test seam: a test view holds an answer back to deliver it late.
    virtual void evaluateJavaScript(const QString &script,
                                    std::function<void(const QVariant &result)> callback = {});
    // The height of the loaded page's content in the view's points (down to its body's bottom margin, at the
    // view's zoom), later on the main thread; 0 when nothing could be measured (no page, no engine).
    void measureContentHeight(std::function<void(qreal height)> callback);

    // Hooks. Each replaces the previous one; an empty function clears it.
    void setLoadStartedHandler(std::function<void()> handler) { m_loadStarted = std::move(handler); }
    void setLoadFinishedHandler(std::function<void(bool ok)> handler) { m_loadFinished = std::move(handler); }
    // Asked before the page loads a new http or https address in the main frame (also for loadUrl);
    // false keeps the current page. It is called inside the engine's decision and must answer at once:
    // no dialogs or event loops in it (hand such work to a queued call).
    void setShouldStartLoadHandler(std::function<bool(const QUrl &url, NavigationType type)> handler)
    {
        m_shouldStartLoad = std::move(handler);
    }
    // Gets every address of another scheme the page tries to open. Nothing opens without it.
    void setExternalUrlHandler(std::function<void(const QUrl &url)> handler)
    {
        m_externalUrl = std::move(handler);
    }
    // A tap (press and release without moving) on the page at a point in the view's coordinates. The
    // page still gets the tap as well, so its links and scrolling keep working.
    void setTapHandler(std::function<void(const QPointF &point)> handler) { m_tap = std::move(handler); }

    // The widget that takes the page's mouse and key input, once the engine has made it; null before
    // and without an engine.
    QWidget *inputWidget() const;
    // Whether a web engine shows the pages (false when the plugin could not be loaded).
    bool hasEngine() const { return m_page != nullptr; }
    // The message shown in place of pages without an engine; null with one.
    Label *noEngineLabel() const { return m_noEngineLabel; }

    // The message shown over a page that failed to load; null before the first failure, hidden once a
    // page loads.
    WebLoadErrorView *loadErrorView() const { return m_loadErrorView; }
    bool showsLoadError() const;

    // Whether the page may follow `url` itself (http and https only).
    static bool isFollowedInside(const QUrl &url);

Q_SIGNALS:
    // A page began to load (after the load-started hook).
    void loadStarted();

protected:
    void layoutSubviews() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build(WebEngineLoader &engines);
    void failLoad(const std::optional<QUrl> &addressWithoutScheme = std::nullopt);
    bool decideNavigation(const QUrl &url, Navigation navigation, bool isMainFrame) override;
    void followPopup(const QUrl &url) override;
    void pageLoadStarted() override;
    void pageLoadFinished(bool ok) override;
    void pageLoadFailed(const QUrl &url) override;
    void retryFailedLoad();
    void handOutside(const QUrl &url);
    void watchInput(QObject *object);
    void fitPageToWidth();

    std::unique_ptr<WebEnginePage> m_page;
    QWidget *m_engineWidget = nullptr;
    Label *m_noEngineLabel = nullptr;
    WebLoadErrorView *m_loadErrorView = nullptr;
    // The host's last load, repeated when the user retries after it failed.
    std::function<void()> m_lastLoad;
    QUrl m_lastLoadUrl;
    QUrl m_failedUrl;
    bool m_loading = false;
    bool m_scalesPageToFit = false;
    QPointF m_pressAt;
    bool m_pressed = false;
    // Cleared first thing in the destructor: late script results and signals then reach no hook.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // A window the page opened (target="_blank"), already approved, now loading here.
    QUrl m_approvedUrl;
    std::function<void()> m_loadStarted;
    std::function<void(bool)> m_loadFinished;
    std::function<bool(const QUrl &, NavigationType)> m_shouldStartLoad;
    std::function<void(const QUrl &)> m_externalUrl;
    std::function<void(const QPointF &)> m_tap;
};

} // namespace platform::ui
