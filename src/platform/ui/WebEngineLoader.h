#pragma once

#include "platform/foundation/PluginLoader.h"
#include "platform/ui/WebEngine.h"

namespace platform::ui {

// Loads the web engine plugin on first use (on the main thread); see PluginLoader. The GL context that
// the engine shares its resources through is made just before the plugin is loaded.
class WebEngineLoader : public platform::PluginLoader<WebEngineLoader, WebEngine>
{
public:
    static constexpr const char *kWhat = "web pages";
    static constexpr const char *kPathVariable = "QINDRA_WEB_ENGINE_PLUGIN";
    static const char *const kFileName;

    using PluginLoader::PluginLoader;

    // The engine, loading the plugin on the first call; null when it cannot be loaded.
    WebEngine *engine();
};

} // namespace platform::ui
