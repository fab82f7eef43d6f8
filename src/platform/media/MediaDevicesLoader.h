#pragma once

#include "platform/foundation/PluginLoader.h"
#include "platform/media/MediaDevices.h"

namespace platform::media {

// Loads the multimedia plugin on first use; see PluginLoader.
class MediaDevicesLoader : public platform::PluginLoader<MediaDevicesLoader, MediaDevices>
{
public:
    static constexpr const char *kWhat = "audio and video devices";
    static constexpr const char *kPathVariable = "QINDRA_MULTIMEDIA_PLUGIN";
    static const char *const kFileName;

    using PluginLoader::PluginLoader;

    MediaDevices *devices() { return instance(); }
};

} // namespace platform::media
