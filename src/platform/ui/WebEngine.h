#pragma once

#include <memory>

#include <QtPlugin>

class QWidget;

namespace platform::ui {

class WebEngineClient;
class WebEnginePage;

// The web engine as a plugin offers it: the app loads it (WebEngineLoader) when the first web view is
// made, so that a start which shows no web page never maps the engine's libraries.
class WebEngine
{
public:
    virtual ~WebEngine() = default;

    // A new page shown in a widget that is a child of `parent`. `client` is told of navigations and
    // loads until the page is destroyed; it must outlive the page. The page shows no scroll bars and
    // keeps every picture within its column.
    virtual std::unique_ptr<WebEnginePage> createPage(WebEngineClient *client, QWidget *parent) = 0;
};

} // namespace platform::ui

#define QINDRA_WEB_ENGINE_IID "org.qindra.WebEngine/3"
Q_DECLARE_INTERFACE(platform::ui::WebEngine, QINDRA_WEB_ENGINE_IID)
