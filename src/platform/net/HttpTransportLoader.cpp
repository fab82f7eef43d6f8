#include "platform/net/HttpTransportLoader.h"

namespace platform {

// The build names the plugin's file.
const char *const HttpTransportLoader::kFileName = QINDRA_NETWORK_PLUGIN_FILE;

} // namespace platform
