#pragma once

#include "platform/foundation/PluginLoader.h"
#include "platform/media/MovieFile.h"

namespace platform::media {

// Loads the movie plugin on first use; see PluginLoader.
class MovieFileLoader : public platform::PluginLoader<MovieFileLoader, MovieFile>
{
public:
    static constexpr const char *kWhat = "movie";
    static constexpr const char *kPathVariable = "QINDRA_MOVIE_PLUGIN";
    static const char *const kFileName;

    using PluginLoader::PluginLoader;

    MovieFile *movieFile() { return instance(); }
};

} // namespace platform::media
