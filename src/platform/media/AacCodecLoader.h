#pragma once

#include "platform/foundation/PluginLoader.h"
#include "platform/media/AacCodec.h"

namespace platform::media {

// Loads the AAC codec plugin on first use; see PluginLoader.
class AacCodecLoader : public platform::PluginLoader<AacCodecLoader, AacCodec>
{
public:
    static constexpr const char *kWhat = "AAC codec";
    static constexpr const char *kPathVariable = "QINDRA_AAC_PLUGIN";
    static const char *const kFileName;

    using PluginLoader::PluginLoader;

    AacCodec *codec() { return instance(); }
};

} // namespace platform::media
