#include "platform/ui/webengine/QtWebEnginePlugin.h"

#include "platform/ui/webengine/QtWebEngineQuietLogs.h"
#include "platform/ui/webengine/QtWebEngineWidgetPage.h"

namespace platform::ui {

std::unique_ptr<WebEnginePage> QtWebEnginePlugin::createPage(WebEngineClient *client, QWidget *parent)
{
    // The engine starts with its first page and reads its flags then.
    quietWebEngineLogs();
    return std::make_unique<QtWebEngineWidgetPage>(client, parent);
}

} // namespace platform::ui
