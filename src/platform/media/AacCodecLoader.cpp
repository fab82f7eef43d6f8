#include "platform/media/AacCodecLoader.h"

namespace platform::media {

// The build names the plugin's file.
const char *const AacCodecLoader::kFileName = QINDRA_AAC_PLUGIN_FILE;

} // namespace platform::media
