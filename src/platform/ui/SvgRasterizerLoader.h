#pragma once

#include <mutex>

#include <QString>
#include <QStringList>

#include "platform/foundation/PluginModule.h"

namespace platform::ui {

class SvgRasterizer;

// Loads the SVG plugin on first use, from any thread. The process's loader (shared()) looks for the
// plugin file named by the environment variable QINDRA_SVG_PLUGIN, else next to the executable and in the
// plugins folder beside the executable's folder, where the build puts it.
class SvgRasterizerLoader
{
public:
    static constexpr const char *kPathVariable = "QINDRA_SVG_PLUGIN";

    explicit SvgRasterizerLoader(QStringList candidates);

    static SvgRasterizerLoader &shared();
    static QStringList defaultCandidates();

    // The plugin's object, loading it on the first call; null when it cannot be loaded (then a warning
    // says why, once).
    SvgRasterizer *rasterizer();
    bool isLoaded() const;

private:
    mutable std::mutex m_mutex;
    PluginModule m_module;
};

} // namespace platform::ui
