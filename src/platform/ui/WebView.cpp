#include "platform/ui/WebView.h"

#include <QChildEvent>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace platform::ui {

namespace {
Q_LOGGING_CATEGORY(lcWeb, "platform.ui.webview", QtWarningMsg)

// A press that moves less than this is still a tap, as a finger wobbles a little.
constexpr qreal kTapSlop = 10;
constexpr qreal kMinimumFitZoom = 0.25;

WebView::NavigationType toNavigationType(int engineType)
{
    switch (engineType) {
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebView::NavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebView::NavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebView::NavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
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

// The engine's page: every navigation is decided by the view, console output stays at debug level
// (a page's script errors are not our warnings), and new windows load in the view itself.
class WebView::Page : public QWebEnginePage
{
public:
    explicit Page(WebView *owner) : QWebEnginePage(owner), m_owner(owner) {}
    void release() { m_owner = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return m_owner && m_owner->decideNavigation(url, type, isMainFrame);
    }
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int line,
                                  const QString &source) override
    {
        qCDebug(lcWeb, "console %s:%d: %s", qPrintable(source), line, qPrintable(message));
    }

private:
    QPointer<WebView> m_owner;
};

// Stands in for a window the page asked to open: catches the address the window would load and hands
// it to the view, which shows it in place, as a phone's web view does with target="_blank" links.
class WebView::PopupPage : public QWebEnginePage
{
public:
    PopupPage(WebView *owner, QObject *parent) : QWebEnginePage(parent), m_owner(owner) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // window.open() without an address first shows about:blank; wait for the real one.
        if (!isMainFrame || isInPageScheme(url.scheme().toLower()))
            return true;
        if (m_owner)
            m_owner->followPopup(url);
        deleteLater();
        return false;
    }

private:
    QPointer<WebView> m_owner;
};

QWebEnginePage *WebView::Page::createWindow(WebWindowType)
{
    if (!m_owner)
        return nullptr;
    return new PopupPage(m_owner, this);
}

WebView::WebView(QWidget *parent) : WebView(QRectF(), parent) {}

WebView::WebView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    build();
}

WebView::~WebView()
{
    // Qt deletes the children after this body; the page then reports its end (empty script results, a
    // failed load) while this object is half gone. None of that may reach the host.
    *m_alive = false;
    m_loadStarted = nullptr;
    m_loadFinished = nullptr;
    m_shouldStartLoad = nullptr;
    m_externalUrl = nullptr;
    m_tap = nullptr;
    if (m_page) {
        m_page->release();
        m_page->disconnect(this);
    }
}

void WebView::build()
{
    setBackgroundColor(Qt::white);
    // The view is created before the page so that Qt deletes it first: a page must outlive its view.
    m_engineView = new QWebEngineView(this);
    m_page = new Page(this);
    m_engineView->setPage(m_page);
    m_engineView->setGeometry(rect());
    m_engineView->installEventFilter(this);
    for (QObject *child : m_engineView->children())
        watchInput(child);
    connect(m_page, &QWebEnginePage::loadStarted, this, &WebView::onLoadStarted);
    connect(m_page, &QWebEnginePage::loadFinished, this, &WebView::onLoadFinished);
}

void WebView::layoutSubviews()
{
    m_engineView->setGeometry(rect());
}

QWebEnginePage *WebView::page() const
{
    return m_page;
}

void WebView::loadUrl(const QUrl &url)
{
    if (!url.isValid()) {
        qCDebug(lcWeb, "not loading an invalid address");
        return;
    }
    m_page->load(url);
}

void WebView::loadHtmlString(const QString &html, const QUrl &baseUrl)
{
    m_page->setHtml(html, baseUrl);
}

QUrl WebView::url() const
{
    return m_page->url();
}

QString WebView::title() const
{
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
    return m_page->history()->canGoBack();
}
bool WebView::canGoForward() const
{
    return m_page->history()->canGoForward();
}
void WebView::goBack()
{
    m_page->triggerAction(QWebEnginePage::Back);
}
void WebView::goForward()
{
    m_page->triggerAction(QWebEnginePage::Forward);
}
void WebView::reload()
{
    m_page->triggerAction(QWebEnginePage::Reload);
}
void WebView::stop()
{
    m_page->triggerAction(QWebEnginePage::Stop);
}

void WebView::setScalesPageToFit(bool scales)
{
    if (m_scalesPageToFit == scales)
        return;
    m_scalesPageToFit = scales;
    if (!scales)
        m_page->setZoomFactor(1.0);
    else if (!m_loading && !m_page->url().isEmpty())
        fitPageToWidth();
}

qreal WebView::zoomFactor() const
{
    return m_page->zoomFactor();
}

void WebView::evaluateJavaScript(const QString &script, std::function<void(const QVariant &)> callback)
{
    if (!callback) {
        m_page->runJavaScript(script);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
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

bool WebView::decideNavigation(const QUrl &url, int engineType, bool isMainFrame)
{
    if (!*m_alive)
        return false;
    const QString scheme = url.scheme().toLower();
    const bool ownLoad = engineType == QWebEnginePage::NavigationTypeTyped;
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
        if (isMainFrame || engineType == QWebEnginePage::NavigationTypeLinkClicked)
            handOutside(url);
        return false;
    }
    if (!isMainFrame)
        return true;
    if (!m_approvedUrl.isEmpty() && url == m_approvedUrl) {
        m_approvedUrl.clear();
        return true;
    }
    return !m_shouldStartLoad || m_shouldStartLoad(url, toNavigationType(engineType));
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

void WebView::onLoadStarted()
{
    m_loading = true;
    // Each page is fitted afresh: the last page's zoom would make a narrow page look small.
    if (m_scalesPageToFit)
        m_page->setZoomFactor(1.0);
    if (m_loadStarted)
        m_loadStarted();
}

void WebView::onLoadFinished(bool ok)
{
    m_loading = false;
    if (ok && m_scalesPageToFit)
        fitPageToWidth();
    if (m_loadFinished)
        m_loadFinished(ok);
}

void WebView::fitPageToWidth()
{
    const QString script = QStringLiteral(
        "[window.innerWidth, Math.max(document.documentElement ? document.documentElement.scrollWidth : 0,"
        " document.body ? document.body.scrollWidth : 0)]");
    std::weak_ptr<bool> alive = m_alive;
    m_page->runJavaScript(script, [this, alive](const QVariant &result) {
        if (const auto token = alive.lock(); !token || !*token || !m_scalesPageToFit)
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
    if (watched == m_engineView) {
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
        if (m_pressed && (mapFromGlobal(mouse->globalPosition()) - m_pressAt).manhattanLength() > kTapSlop)
            m_pressed = false;
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QPointF at = mapFromGlobal(mouse->globalPosition());
        if (m_pressed && mouse->button() == Qt::LeftButton &&
            (at - m_pressAt).manhattanLength() <= kTapSlop) {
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
