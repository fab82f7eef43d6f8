#include "platform/media/AacCodecLoader.h"

#include <QObject>

#include "platform/media/AacCodec.h"

namespace platform::media {

AacCodecLoader::AacCodecLoader(QStringList candidates)
    : m_module(
          QStringLiteral("AAC codec"), std::move(candidates),
          [](QObject *object) { return qobject_cast<AacCodec *>(object) != nullptr; }, kPathVariable)
{
}

AacCodecLoader &AacCodecLoader::shared()
{
    static AacCodecLoader loader(defaultCandidates());
    return loader;
}

QStringList AacCodecLoader::defaultCandidates()
{
    return PluginModule::defaultCandidates(kPathVariable, QStringLiteral(QINDRA_AAC_PLUGIN_FILE));
}

AacCodec *AacCodecLoader::codec()
{
    return qobject_cast<AacCodec *>(m_module.instance());
}

} // namespace platform::media
