#pragma once

#include "platform/foundation/PluginLoader.h"
#include "platform/ui/SvgRasterizer.h"

namespace platform::ui {

// Loads the SVG plugin (from any thread: pictures are drawn ahead on the thread pool) on first use; see
// PluginLoader.
class SvgRasterizerLoader : public platform::PluginLoader<SvgRasterizerLoader, SvgRasterizer>
{
public:
    static constexpr const char *kWhat = "SVG pictures";
    static constexpr const char *kPathVariable = "QINDRA_SVG_PLUGIN";
    static const char *const kFileName;

    using PluginLoader::PluginLoader;

    SvgRasterizer *rasterizer() { return instance(); }
};

} // namespace platform::ui
