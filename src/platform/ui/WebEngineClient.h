#pragma once

#include <QUrl>

namespace platform::ui {

// What a page of the web engine asks and tells the view that shows it. The engine calls these on the
// main thread, from inside its own processing: they must answer at once.
class WebEngineClient
{
public:
    // How a navigation came about. Typed is a load the view itself asked for (an address or text).
    enum class Navigation { Typed, LinkClicked, FormSubmitted, BackForward, Reload, Other };

    // Whether the page may load `url` (in the main frame or in a frame inside it).
    virtual bool decideNavigation(const QUrl &url, Navigation navigation, bool isMainFrame) = 0;
    // A window the page opened (target="_blank", window.open) wants to load `url`; the view decides
    // whether to show it in place. The window itself is never shown.
    virtual void followPopup(const QUrl &url) = 0;
    virtual void pageLoadStarted() = 0;
    virtual void pageLoadFinished(bool ok) = 0;
    // The main frame could not show `url`: no connection, or an error answer. A load that was stopped
    // or turned away is no failure. Told around pageLoadFinished(false), in either order.
    virtual void pageLoadFailed(const QUrl &url) = 0;

protected:
    ~WebEngineClient() = default;
};

} // namespace platform::ui
