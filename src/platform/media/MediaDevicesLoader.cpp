#include "platform/media/MediaDevicesLoader.h"

namespace platform::media {

// The build names the plugin's file.
const char *const MediaDevicesLoader::kFileName = QINDRA_MULTIMEDIA_PLUGIN_FILE;

} // namespace platform::media
