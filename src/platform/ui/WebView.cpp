#include "platform/ui/WebView.h"

#include <QChildEvent>
#include <QLoggingCategory>
#include <QMouseEvent>

#include "platform/net/HttpCookie.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/WebEngine.h"
#include "platform/ui/WebEngineLoader.h"
#include "platform/ui/WebEnginePage.h"
#include "platform/ui/WebLoadErrorView.h"

namespace platform::ui {

namespace {
Q_LOGGING_CATEGORY(lcWeb, "platform.ui.webview", QtWarningMsg)

// A press that moves less than this is still a tap, as a finger wobbles a little.
constexpr qreal kWebTapSlop = 10;
constexpr qreal kMinimumFitZoom = 0.25;

WebView::NavigationType toNavigationType(WebEngineClient::Navigation navigation)
{
    switch (navigation) {
    case WebEngineClient::Navigation::LinkClicked:
        return WebView::NavigationType::LinkClicked;
    case WebEngineClient::Navigation::FormSubmitted:
        return WebView::NavigationType::FormSubmitted;
    case WebEngineClient::Navigation::BackForward:
        return WebView::NavigationType::BackForward;
    case WebEngineClient::Navigation::Reload:
        return WebView::NavigationType::Reload;
    default:
        return WebView::NavigationType::Other;
    }
}

// Schemes a page uses for its own content (frames without an address, inline data, script blobs):
// neither followed as links nor handed outside.
bool isInPageScheme(const QString &scheme)
{
    return scheme == u"about" || scheme == u"data" || scheme == u"blob";
}
} // namespace

WebView::WebView(QWidget *parent) : WebView(QRectF(), parent) {}

WebView::WebView(const QRectF &frame, QWidget *parent) : WebView(frame, WebEngineLoader::shared(), parent) {}

WebView::WebView(const QRectF &frame, WebEngineLoader &engines, QWidget *parent) : View(frame, parent)
{
    build(engines);
}

WebView::~WebView()
{
    // The page reports its end as it goes (empty script results, a failed load); none of that may
    // reach the host, so the hooks go first and the page goes while this object is still whole.
    *m_alive = false;
    m_loadStarted = nullptr;
    m_loadFinished = nullptr;
    m_shouldStartLoad = nullptr;
    m_externalUrl = nullptr;
    m_tap = nullptr;
    m_engineWidget = nullptr;
    m_page.reset();
}

void WebView::build(WebEngineLoader &engines)
{
    setBackgroundColor(Qt::white);
    if (WebEngine *engine = engines.engine())
        m_page = engine->createPage(this, this);
    if (!m_page) {
        m_noEngineLabel = new Label(rect(), this);
        m_noEngineLabel->setText(QString::fromUtf16(kNoEngineText));
        m_noEngineLabel->setTextAlignment(Qt::AlignHCenter);
        m_noEngineLabel->setTextColor(QColor(0x99, 0x99, 0x99));
        m_noEngineLabel->setFont(Label::systemFont(15));
        return;
    }
    m_engineWidget = m_page->widget();
    m_engineWidget->setGeometry(rect());
    m_engineWidget->installEventFilter(this);
    for (QObject *child : m_engineWidget->children())
        watchInput(child);
}

void WebView::layoutSubviews()
{
    if (m_engineWidget)
        m_engineWidget->setGeometry(rect());
    if (m_noEngineLabel)
        m_noEngineLabel->setFrame(bounds());
    if (m_loadErrorView)
        m_loadErrorView->setFrame(bounds());
}

QWidget *WebView::inputWidget() const
{
    return m_page ? m_page->inputWidget() : nullptr;
}

void WebView::loadUrl(const QUrl &url)
{
    if (!url.isValid()) {
        qCDebug(lcWeb, "not loading an invalid address");
        return;
    }
    if (!m_page) {
        failLoad();
        return;
    }
    m_lastLoadUrl = url;
    m_lastLoad = [this, url] { loadUrl(url); };
    if (url.isRelative()) {
        failLoad(url);
        return;
    }
    m_page->setPageScriptsEnabled(true);
    m_page->load(url);
}

void WebView::loadUrl(const QUrl &url, const QList<HttpCookie> &cookies)
{
    if (!url.isValid()) {
        qCDebug(lcWeb, "not loading an invalid address");
        return;
    }
    if (!m_page) {
        failLoad();
        return;
    }
    m_lastLoadUrl = url;
    m_lastLoad = [this, url, cookies] { loadUrl(url, cookies); };
    if (url.isRelative()) {
        failLoad(url);
        return;
    }
    // Never as a Cookie header on the request: the engine keeps a request's own headers across a
    // redirect, so the session would follow the page to any server it is sent on to.
    const QUrl origin =
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
    for (const HttpCookie &cookie : pageCookies(cookies, url))
        m_page->setCookie(cookie, origin);
    m_page->setPageScriptsEnabled(true);
    m_page->load(url);
}

QList<HttpCookie> WebView::pageCookies(const QList<HttpCookie> &cookies, const QUrl &url)
{
    auto clean = [](const QByteArray &text) {
        for (const char c : text)
            if (c == ';' || c == '\r' || c == '\n' || c == '\0' || c == ',')
                return false;
        return true;
    };
    QList<HttpCookie> stored;
    for (const HttpCookie &cookie : cookies) {
        if (cookie.name().isEmpty() || cookie.name().contains('=') || !clean(cookie.name()) ||
            !clean(cookie.value()))
            continue;
        // Host-only (no domain), for the whole server, gone with the engine's session.
        HttpCookie page(cookie.name(), cookie.value());
        page.setPath(QStringLiteral("/"));
        page.setHttpOnly(true);
        page.setSecure(url.scheme() == u"https");
        stored << page;
    }
    return stored;
}

void WebView::loadHtmlString(const QString &html, const QUrl &baseUrl, PageScripts scripts)
{
    if (!m_page) {
        failLoad();
        return;
    }
    m_lastLoadUrl = QUrl();
    m_lastLoad = [this, html, baseUrl, scripts] { loadHtmlString(html, baseUrl, scripts); };
    m_page->setPageScriptsEnabled(scripts == PageScripts::Run);
    m_page->setHtml(html, baseUrl);
}

// Without an engine, or for an address without a scheme ("xx", a path: it names no page, and the engine
// would leave the view blank without a word), a load fails as the engine reports a failed load, a
// little later: hosts that wait for the end of a load are not left waiting. An address that names no
// page is covered by the failed-load message, as a page that cannot be reached is.
void WebView::failLoad(const std::optional<QUrl> &addressWithoutScheme)
{
    if (addressWithoutScheme)
        qCDebug(lcWeb, "not loading an address without a scheme");
    QMetaObject::invokeMethod(
        this,
        [this, addressWithoutScheme] {
            pageLoadStarted();
            if (addressWithoutScheme)
                pageLoadFailed(*addressWithoutScheme);
            pageLoadFinished(false);
        },
        Qt::QueuedConnection);
}

QUrl WebView::url() const
{
    return m_page ? m_page->url() : QUrl();
}

QString WebView::title() const
{
    if (!m_page)
        return QString();
    // The engine shows the address as the title of a page without one; a page's own title it is not.
    const QString title = m_page->title();
    const QUrl url = m_page->url();
    if (title == url.toString() || title == url.toString(QUrl::RemoveScheme).mid(2) ||
        title == url.toDisplayString())
        return QString();
    return title;
}

bool WebView::canGoBack() const
{
    return m_page && m_page->canGoBack();
}
bool WebView::canGoForward() const
{
    return m_page && m_page->canGoForward();
}
void WebView::goBack()
{
    if (m_page)
        m_page->trigger(WebEnginePage::Action::Back);
}
void WebView::goForward()
{
    if (m_page)
        m_page->trigger(WebEnginePage::Action::Forward);
}
void WebView::reload()
{
    if (m_page)
        m_page->trigger(WebEnginePage::Action::Reload);
}
void WebView::stop()
{
    if (m_page)
        m_page->trigger(WebEnginePage::Action::Stop);
}

void WebView::setScalesPageToFit(bool scales)
{
    if (m_scalesPageToFit == scales)
        return;
    m_scalesPageToFit = scales;
    if (!m_page)
        return;
    if (!scales)
        m_page->setZoomFactor(1.0);
    else if (!m_loading && !m_page->url().isEmpty())
        fitPageToWidth();
}

qreal WebView::zoomFactor() const
{
    return m_page ? m_page->zoomFactor() : 1.0;
}

void WebView::setZoomFactor(qreal factor)
{
    if (m_page)
        m_page->setZoomFactor(factor);
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> callback)
{
    std::weak_ptr<bool> alive = m_alive;
    if (!m_page) {
        // No page runs it: the result is undefined, delivered later as the engine would.
        if (callback)
            QMetaObject::invokeMethod(
                this,
                [alive, callback = std::move(callback)] {
                    if (const auto token = alive.lock(); token && *token)
                        callback(QVariant());
                },
                Qt::QueuedConnection);
        return;
    }
    if (!callback) {
        m_page->runJavaScript(script, {});
        return;
    }
    m_page->runJavaScript(script, [alive, callback = std::move(callback)](const QVariant &result) {
        if (const auto token = alive.lock(); token && *token)
            callback(result);
    });
}

bool WebView::isFollowedInside(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
}

bool WebView::decideNavigation(const QUrl &url, Navigation navigation, bool isMainFrame)
{
    if (!*m_alive)
        return false;
    const QString scheme = url.scheme().toLower();
    const bool ownLoad = navigation == Navigation::Typed;
    if (!isFollowedInside(url)) {
        if (isInPageScheme(scheme))
            return !isMainFrame || ownLoad;
        if (ownLoad && (scheme == u"file" || scheme == u"qrc"))
            return true;
        if (scheme == u"file" || scheme == u"qrc" || scheme == u"javascript") {
            // A page may not open the machine's own files.
            qCDebug(lcWeb, "blocked %s from a page", qPrintable(scheme));
            return false;
        }
        // A frame that loads an app's address by itself is not the user's doing; only a tap is.
        if (isMainFrame || navigation == Navigation::LinkClicked)
            handOutside(url);
        return false;
    }
    if (!isMainFrame)
        return true;
    if (!m_approvedUrl.isEmpty() && url == m_approvedUrl) {
        m_approvedUrl.clear();
        return true;
    }
    return !m_shouldStartLoad || m_shouldStartLoad(url, toNavigationType(navigation));
}

void WebView::followPopup(const QUrl &url)
{
    if (!isFollowedInside(url)) {
        handOutside(url);
        return;
    }
    if (m_shouldStartLoad && !m_shouldStartLoad(url, NavigationType::LinkClicked))
        return;
    m_approvedUrl = url;
    m_page->load(url);
}

void WebView::handOutside(const QUrl &url)
{
    if (!m_externalUrl) {
        qCDebug(lcWeb, "no handler for %s: dropped", qPrintable(url.scheme()));
        return;
    }
    // Later, outside the engine's navigation call: the handler usually asks the user first. The
    // handler set at the tap is the one told.
    QMetaObject::invokeMethod(
        this, [handler = m_externalUrl, url] { handler(url); }, Qt::QueuedConnection);
}

void WebView::pageLoadStarted()
{
    m_loading = true;
    // The message stays while the page loads again, its button resting until the load ends.
    if (m_loadErrorView)
        m_loadErrorView->retryButton()->setEnabled(false);
    // Each page is fitted afresh: the last page's zoom would make a narrow page look small.
    if (m_scalesPageToFit && m_page)
        m_page->setZoomFactor(1.0);
    QPointer<WebView> self(this);
    if (m_loadStarted)
        m_loadStarted();
    if (self)
        Q_EMIT loadStarted();
}

void WebView::pageLoadFinished(bool ok)
{
    m_loading = false;
    if (m_loadErrorView) {
        m_loadErrorView->retryButton()->setEnabled(true);
        if (ok)
            m_loadErrorView->hide();
    }
    if (ok && m_scalesPageToFit && m_page)
        fitPageToWidth();
    if (m_loadFinished)
        m_loadFinished(ok);
}

void WebView::pageLoadFailed(const QUrl &url)
{
    if (!*m_alive)
        return;
    m_failedUrl = url;
    if (!m_loadErrorView) {
        m_loadErrorView = new WebLoadErrorView(bounds(), this);
        m_loadErrorView->setRetryHandler([this] { retryFailedLoad(); });
    }
    m_loadErrorView->setFrame(bounds());
    m_loadErrorView->retryButton()->setEnabled(!m_loading);
    m_loadErrorView->raise();
    m_loadErrorView->show();
}

bool WebView::showsLoadError() const
{
    return m_loadErrorView && !m_loadErrorView->isHidden();
}

// The host's own load is repeated as the host made it (with its cookies or its text); a page the user
// reached from there by a link loads its address again.
void WebView::retryFailedLoad()
{
    if (!m_page)
        return;
    const bool hostsLoad = m_failedUrl.matches(m_lastLoadUrl, QUrl::StripTrailingSlash) ||
                           (m_lastLoadUrl.isEmpty() && !isFollowedInside(m_failedUrl));
    if (hostsLoad && m_lastLoad) {
        const auto load = m_lastLoad;
        load();
    } else if (isFollowedInside(m_failedUrl)) {
        m_page->load(m_failedUrl);
    } else {
        m_page->trigger(WebEnginePage::Action::Reload);
    }
}

void WebView::measureContentHeight(std::function<void(qreal)> callback)
{
    const qreal zoom = zoomFactor();
    // Down to the bottom of the body's content with the body's own padding and margin: the document's
    // scroll height, and the body's box in a page without doctype, never drop below the view's height.
    evaluateJavaScript(
        QStringLiteral("(() => { const b = document.body; if (!b) return 0;"
                       " const r = document.createRange(); r.selectNodeContents(b);"
                       " const s = getComputedStyle(b);"
                       " return r.getBoundingClientRect().bottom + window.scrollY +"
                       " (parseFloat(s.paddingBottom) || 0) + (parseFloat(s.marginBottom) || 0);"
                       " })()"),
        [callback = std::move(callback), zoom](const QVariant &result) {
            bool ok = false;
            const double height = result.toDouble(&ok);
            if (callback)
                callback(ok && height > 0 ? height * zoom : 0);
        });
}

void WebView::fitPageToWidth()
{
    const QString script = QStringLiteral(
        "[window.innerWidth, Math.max(document.documentElement ? document.documentElement.scrollWidth : 0,"
        " document.body ? document.body.scrollWidth : 0)]");
    std::weak_ptr<bool> alive = m_alive;
    m_page->runJavaScript(script, [this, alive](const QVariant &result) {
        if (const auto token = alive.lock(); !token || !*token || !m_scalesPageToFit || !m_page)
            return;
        const QVariantList sizes = result.toList();
        if (sizes.size() != 2)
            return;
        const qreal inner = sizes.at(0).toDouble();
        const qreal content = sizes.at(1).toDouble();
        if (inner <= 0 || content <= inner)
            return;
        m_page->setZoomFactor(qMax(kMinimumFitZoom, m_page->zoomFactor() * inner / content));
    });
}

void WebView::watchInput(QObject *object)
{
    if (object && object->isWidgetType())
        object->installEventFilter(this);
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_engineWidget && m_engineWidget) {
        // The engine puts its input widget in as a child once it renders; watch it for taps.
        if (event->type() == QEvent::ChildAdded)
            watchInput(static_cast<QChildEvent *>(event)->child());
        return View::eventFilter(watched, event);
    }
    if (!m_tap)
        return View::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && watched->isWidgetType()) {
            m_pressed = true;
            m_pressAt = mapFromGlobal(mouse->globalPosition());
        }
        break;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (m_pressed && (mapFromGlobal(mouse->globalPosition()) - m_pressAt).manhattanLength() > kWebTapSlop)
            m_pressed = false;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF at = mapFromGlobal(mouse->globalPosition());
        if (m_pressed && mouse->button() == Qt::LeftButton &&
            (at - m_pressAt).manhattanLength() <= kWebTapSlop) {
            m_pressed = false;
            const auto tap = m_tap;
            tap(at);
        }
        m_pressed = false;
        break;
    }
    default:
        break;
    }
    return View::eventFilter(watched, event);
}

} // namespace platform::ui
