#include "platform/ui/webengine/QtWebEngineWidgetPage.h"

#include <QLoggingCategory>
#include <QNetworkCookie>
#include <QWebEngineCookieStore>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/ui/WebEngineClient.h"
#include "platform/ui/webengine/QtWebEngineLoopbackGuard.h"

namespace platform::ui {

namespace {
Q_LOGGING_CATEGORY(lcWeb, "platform.ui.webview", QtWarningMsg)

WebEngineClient::Navigation toNavigation(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
        return WebEngineClient::Navigation::Typed;
    case QWebEnginePage::NavigationTypeLinkClicked:
        return WebEngineClient::Navigation::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
        return WebEngineClient::Navigation::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
        return WebEngineClient::Navigation::BackForward;
    case QWebEnginePage::NavigationTypeReload:
        return WebEngineClient::Navigation::Reload;
    default:
        return WebEngineClient::Navigation::Other;
    }
}

// Schemes a page uses for its own content, which a new window shows before its real address.
bool isInPageScheme(const QString &scheme)
{
    return scheme == u"about" || scheme == u"data" || scheme == u"blob";
}

// Pictures no wider than their column, so that a server's full-size photo never makes a page wider than
// the phone. Adopted before the page's own content is parsed, in a world of its own (it runs with the
// page's scripts off too), and at the least weight a rule can have: every size the page sets itself
// still wins, only the picture's own size and its width and height attributes give way.
QWebEngineScript pictureFitScript()
{
    QWebEngineScript script;
    script.setName(QStringLiteral("qindra-picture-fit"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(true);
    script.setSourceCode(
        QStringLiteral("(() => { const sheet = new CSSStyleSheet();"
                       " sheet.replaceSync(':where(img) { max-width: 100%; height: auto; }');"
                       " document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];"
                       " })();"));
    return script;
}
} // namespace

class QtWebEngineWidgetPage::Page : public QWebEnginePage
{
public:
    explicit Page(WebEngineClient *client) : m_client(client) {}
    WebEngineClient *client() const { return m_client; }
    // From here on the client hears nothing more.
    void release() { m_client = nullptr; }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        return m_client && m_client->decideNavigation(url, toNavigation(type), isMainFrame);
    }
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &message, int line,
                                  const QString &source) override
    {
        qCDebug(lcWeb, "console %s:%d: %s", qPrintable(source), line, qPrintable(message));
    }

private:
    WebEngineClient *m_client;
};

// Stands in for a window the page asked to open: catches the address the window would load and hands
// it to the client, which shows it in place, as a phone's web view does with target="_blank" links.
class QtWebEngineWidgetPage::PopupPage : public QWebEnginePage
{
public:
    explicit PopupPage(Page *opener) : QWebEnginePage(opener), m_opener(opener) {}

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        // window.open() without an address first shows about:blank; wait for the real one.
        if (!isMainFrame || isInPageScheme(url.scheme().toLower()))
            return true;
        if (WebEngineClient *client = m_opener->client())
            client->followPopup(url);
        deleteLater();
        return false;
    }

private:
    // The page that opened this one, and its parent.
    Page *m_opener;
};

QWebEnginePage *QtWebEngineWidgetPage::Page::createWindow(WebWindowType)
{
    if (!m_client)
        return nullptr;
    return new PopupPage(this);
}

QtWebEngineWidgetPage::QtWebEngineWidgetPage(WebEngineClient *client, QWidget *parent)
{
    // The view is made before the page and goes before it: a page must outlive its view.
    m_view = new QWebEngineView(parent);
    m_page = std::make_unique<Page>(client);
    guardWebEngineProfile(m_page->profile());
    m_view->setPage(m_page.get());
    // A failed load shows the view's own message: the engine's error page (in English, with the
    // engine's look) would only show beneath it.
    m_page->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    // A phone shows no scroll bars: the page still scrolls by wheel and drag, and has the view's whole
    // width to lay out in.
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    m_page->scripts().insert(pictureFitScript());
    QObject::connect(m_page.get(), &QWebEnginePage::loadStarted, m_page.get(), [page = m_page.get()] {
        if (WebEngineClient *client = page->client())
            client->pageLoadStarted();
    });
    QObject::connect(m_page.get(), &QWebEnginePage::loadFinished, m_page.get(),
                     [page = m_page.get()](bool ok) {
                         if (WebEngineClient *client = page->client())
                             client->pageLoadFinished(ok);
                     });
    QObject::connect(m_page.get(), &QWebEnginePage::loadingChanged, m_page.get(),
                     [page = m_page.get()](const QWebEngineLoadingInfo &info) {
                         if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
                             return;
                         if (WebEngineClient *client = page->client())
                             client->pageLoadFailed(info.url());
                     });
}

QtWebEngineWidgetPage::~QtWebEngineWidgetPage()
{
    // The page reports its end as it goes (empty script results, a failed load): nobody hears it.
    m_page->release();
    m_page->disconnect();
    delete m_view.data();
    m_page.reset();
}

QWidget *QtWebEngineWidgetPage::widget() const
{
    return m_view;
}

QWidget *QtWebEngineWidgetPage::inputWidget() const
{
    return m_view ? m_view->focusProxy() : nullptr;
}

void QtWebEngineWidgetPage::load(const QUrl &url)
{
    m_page->load(url);
}

void QtWebEngineWidgetPage::setCookie(const HttpCookie &cookie, const QUrl &origin)
{
    QNetworkCookie stored(cookie.name(), cookie.value());
    stored.setDomain(cookie.domain());
    stored.setPath(cookie.path());
    stored.setExpirationDate(cookie.expirationDate());
    stored.setHttpOnly(cookie.isHttpOnly());
    stored.setSecure(cookie.isSecure());
    m_page->profile()->cookieStore()->setCookie(stored, origin);
}

void QtWebEngineWidgetPage::setHtml(const QString &html, const QUrl &baseUrl)
{
    m_page->setHtml(html, baseUrl);
}

void QtWebEngineWidgetPage::setPageScriptsEnabled(bool enabled)
{
    m_pageScriptsEnabled = enabled;
    m_page->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
}

QUrl QtWebEngineWidgetPage::url() const
{
    return m_page->url();
}

QString QtWebEngineWidgetPage::title() const
{
    return m_page->title();
}

bool QtWebEngineWidgetPage::canGoBack() const
{
    return m_page->history()->canGoBack();
}

bool QtWebEngineWidgetPage::canGoForward() const
{
    return m_page->history()->canGoForward();
}

void QtWebEngineWidgetPage::trigger(Action action)
{
    switch (action) {
    case Action::Back:
        m_page->triggerAction(QWebEnginePage::Back);
        break;
    case Action::Forward:
        m_page->triggerAction(QWebEnginePage::Forward);
        break;
    case Action::Reload:
        m_page->triggerAction(QWebEnginePage::Reload);
        break;
    case Action::Stop:
        m_page->triggerAction(QWebEnginePage::Stop);
        break;
    }
}

qreal QtWebEngineWidgetPage::zoomFactor() const
{
    return m_page->zoomFactor();
}

void QtWebEngineWidgetPage::setZoomFactor(qreal factor)
{
    m_page->setZoomFactor(factor);
}

void QtWebEngineWidgetPage::runJavaScript(const QString &script,
                                          std::function<void(const QVariant &)> callback)
{
    // The engine's switch stops scripts of the main world only; the view's own then run apart.
    const quint32 world =
        m_pageScriptsEnabled ? QWebEngineScript::MainWorld : QWebEngineScript::ApplicationWorld;
    if (callback)
        m_page->runJavaScript(script, world, std::move(callback));
    else
        m_page->runJavaScript(script, world);
}

} // namespace platform::ui
