#include "platform/media/MediaDevicesLoader.h"

#include <QObject>

#include "platform/media/MediaDevices.h"

namespace platform::media {

MediaDevicesLoader::MediaDevicesLoader(QStringList candidates)
    : m_module(
          QStringLiteral("audio and video devices"), std::move(candidates),
          [](QObject *object) { return qobject_cast<MediaDevices *>(object) != nullptr; }, kPathVariable)
{
}

MediaDevicesLoader &MediaDevicesLoader::shared()
{
    static MediaDevicesLoader loader(defaultCandidates());
    return loader;
}

QStringList MediaDevicesLoader::defaultCandidates()
{
    return PluginModule::defaultCandidates(kPathVariable, QStringLiteral(QINDRA_MULTIMEDIA_PLUGIN_FILE));
}

MediaDevices *MediaDevicesLoader::devices()
{
    return qobject_cast<MediaDevices *>(m_module.instance());
}

} // namespace platform::media
