#include "platform/ui/SvgRasterizerLoader.h"

namespace platform::ui {

// The build names the plugin's file.
const char *const SvgRasterizerLoader::kFileName = QINDRA_SVG_PLUGIN_FILE;

} // namespace platform::ui
