#pragma once

#include <QString>
#include <QStringList>

#include "platform/foundation/PluginModule.h"

namespace platform::media {

class AacCodec;

// Loads the AAC codec plugin on first use. The process's loader (shared()) looks for the plugin file
// named by the environment variable QINDRA_AAC_PLUGIN, else next to the executable and in the plugins
// folder beside the executable's folder, where the build puts it.
class AacCodecLoader
{
public:
    static constexpr const char *kPathVariable = "QINDRA_AAC_PLUGIN";

    // Tries the plugin files in `candidates`, in order, on the first call of codec().
    explicit AacCodecLoader(QStringList candidates);

    static AacCodecLoader &shared();
    // Where the process's loader looks, in order.
    static QStringList defaultCandidates();

    // The codec, loading the plugin on the first call; null when it cannot be loaded (then a warning
    // says why, once, and every later call answers null at once).
    AacCodec *codec();
    bool isLoaded() const { return m_module.isLoaded(); }
    // Why the plugin could not be loaded; empty before the first try and after a successful one.
    QString errorString() const { return m_module.errorString(); }

private:
    PluginModule m_module;
};

} // namespace platform::media
