#pragma once

#include <QStringList>

#include "platform/foundation/PluginModule.h"

namespace platform {

class HttpTransportFactory;

// Loads the network plugin on first use (on the main thread, where requests start). The process's
// loader (shared()) looks for the plugin file named by the environment variable QINDRA_NETWORK_PLUGIN,
// else next to the executable and in the plugins folder beside the executable's folder, where the build
// puts it.
class HttpTransportLoader
{
public:
    static constexpr const char *kPathVariable = "QINDRA_NETWORK_PLUGIN";

    explicit HttpTransportLoader(QStringList candidates);

    static HttpTransportLoader &shared();
    static QStringList defaultCandidates();

    // The plugin's object, loading it on the first call; null when it cannot be loaded (then a warning
    // says why, once).
    HttpTransportFactory *factory();
    bool isLoaded() const { return m_module.isLoaded(); }

private:
    PluginModule m_module;
};

} // namespace platform
