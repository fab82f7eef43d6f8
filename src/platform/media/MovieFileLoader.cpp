#include "platform/media/MovieFileLoader.h"

namespace platform::media {

// The build names the plugin's file.
const char *const MovieFileLoader::kFileName = QINDRA_MOVIE_PLUGIN_FILE;

} // namespace platform::media
