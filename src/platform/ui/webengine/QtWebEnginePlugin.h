#pragma once

#include <QObject>

#include "platform/ui/WebEngine.h"

namespace platform::ui {

// The web engine plugin on Qt WebEngine: the only code that links it.
class QtWebEnginePlugin : public QObject, public WebEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QINDRA_WEB_ENGINE_IID)
    Q_INTERFACES(platform::ui::WebEngine)

public:
    std::unique_ptr<WebEnginePage> createPage(WebEngineClient *client, QWidget *parent) override;
};

} // namespace platform::ui
