#include "platform/foundation/SqlDriverLoader.h"

namespace platform {

// The build names the plugin's file.
const char *const SqlDriverLoader::kFileName = QINDRA_SQL_PLUGIN_FILE;

} // namespace platform
