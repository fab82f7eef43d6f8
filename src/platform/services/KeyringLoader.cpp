#include "platform/services/KeyringLoader.h"

namespace platform {

// The build names the plugin's file.
const char *const KeyringLoader::kFileName = QINDRA_KEYCHAIN_PLUGIN_FILE;

} // namespace platform
