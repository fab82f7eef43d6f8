#pragma once

#include "platform/foundation/PluginLoader.h"
#include "platform/net/HttpTransportFactory.h"

namespace platform {

// Loads the network plugin (loaded on the main thread, where requests start) on first use; see PluginLoader.
class HttpTransportLoader : public PluginLoader<HttpTransportLoader, HttpTransportFactory>
{
public:
    static constexpr const char *kWhat = "network access";
    static constexpr const char *kPathVariable = "QINDRA_NETWORK_PLUGIN";
    static const char *const kFileName;

    using PluginLoader::PluginLoader;

    HttpTransportFactory *factory() { return instance(); }
};

} // namespace platform
