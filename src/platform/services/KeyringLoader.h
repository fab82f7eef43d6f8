#pragma once

#include <QString>
#include <QStringList>

#include "platform/foundation/PluginModule.h"

namespace platform {

class KeyringProvider;

// Loads the keychain plugin on first use. The process's loader (shared()) looks for the plugin file
// named by the environment variable QINDRA_KEYCHAIN_PLUGIN, else next to the executable and in the
// plugins folder beside the executable's folder, where the build puts it.
class KeyringLoader
{
public:
    static constexpr const char *kPathVariable = "QINDRA_KEYCHAIN_PLUGIN";

    explicit KeyringLoader(QStringList candidates);

    static KeyringLoader &shared();
    static QStringList defaultCandidates();

    // The plugin's object, loading it on the first call; null when it cannot be loaded (then a warning
    // says why, once).
    KeyringProvider *provider();
    bool isLoaded() const { return m_module.isLoaded(); }
    QString errorString() const { return m_module.errorString(); }

private:
    PluginModule m_module;
};

} // namespace platform
