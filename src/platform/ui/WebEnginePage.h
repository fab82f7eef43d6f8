#pragma once

#include <functional>

#include <QString>
#include <QUrl>
#include <QVariant>

#include "platform/net/HttpCookie.h"

class QWidget;

namespace platform::ui {

// One page of the web engine with the widget that shows it, as the web view drives it. Made by
// WebEngine::createPage; destroying it takes the widget and the page away without telling the client.
class WebEnginePage
{
public:
    enum class Action { Back, Forward, Reload, Stop };

    virtual ~WebEnginePage() = default;

    // The widget that shows the page, a child of the widget given at creation.
    virtual QWidget *widget() const = 0;
    // The widget that takes the page's mouse and key input; null until the engine has made it.
    virtual QWidget *inputWidget() const = 0;

    virtual void load(const QUrl &url) = 0;
    // Puts `cookie` in the engine's cookie store for `origin` (scheme, host and port) only: requests to
    // that server carry it from the next load on, requests to any other server never do.
    virtual void setCookie(const HttpCookie &cookie, const QUrl &origin) = 0;
    virtual void setHtml(const QString &html, const QUrl &baseUrl) = 0;
    // Whether the page's own scripts run. With them off, runJavaScript still runs the view's scripts,
    // in a world of their own beside the page's.
    virtual void setPageScriptsEnabled(bool enabled) = 0;
    virtual QUrl url() const = 0;
    // The title the engine shows: the page's own, or its address for a page without one.
    virtual QString title() const = 0;
    virtual bool canGoBack() const = 0;
    virtual bool canGoForward() const = 0;
    virtual void trigger(Action action) = 0;
    virtual qreal zoomFactor() const = 0;
    virtual void setZoomFactor(qreal factor) = 0;
    // Runs `script` in the page; `callback` (if any) gets its result later, on the main thread: numbers
    // as double, strings, lists, maps, an invalid QVariant for undefined or on error.
    virtual void runJavaScript(const QString &script, std::function<void(const QVariant &)> callback) = 0;
};

} // namespace platform::ui
