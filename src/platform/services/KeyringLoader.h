#pragma once

#include "platform/foundation/PluginLoader.h"
#include "platform/services/KeyringProvider.h"

namespace platform {

// Loads the keychain plugin on first use; see PluginLoader.
class KeyringLoader : public PluginLoader<KeyringLoader, KeyringProvider>
{
public:
    static constexpr const char *kWhat = "the keyring";
    static constexpr const char *kPathVariable = "QINDRA_KEYCHAIN_PLUGIN";
    static const char *const kFileName;

    using PluginLoader::PluginLoader;

    KeyringProvider *provider() { return instance(); }
};

} // namespace platform
