#include "platform/ui/webengine/QtWebEnginePlugin.h"

#include "platform/ui/webengine/QtWebEngineWidgetPage.h"

namespace platform::ui {

std::unique_ptr<WebEnginePage> QtWebEnginePlugin::createPage(WebEngineClient *client, QWidget *parent)
{
    return std::make_unique<QtWebEngineWidgetPage>(client, parent);
}

} // namespace platform::ui
