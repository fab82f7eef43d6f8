#pragma once

#include <QObject>

#include "platform/media/MediaDevices.h"

namespace platform::media {

// The multimedia plugin's object: the machine's devices through Qt Multimedia.
class QtMediaDevices : public QObject, public MediaDevices
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QINDRA_MEDIA_DEVICES_IID)
    Q_INTERFACES(platform::media::MediaDevices)

public:
    std::unique_ptr<AudioInput> createAudioInput() override;
    std::unique_ptr<AudioOutput> createAudioOutput() override;
    bool hasAudioInput() const override;
    bool hasVideoInput() const override;
};

} // namespace platform::media
