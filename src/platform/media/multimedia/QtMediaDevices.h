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
    // Picks Qt Multimedia's FFmpeg backend unless the environment names one (QT_MEDIA_BACKEND): it
    // decodes the movies itself, where the GStreamer backend depends on the machine's codec plugins.
    QtMediaDevices();

    std::unique_ptr<AudioInput> createAudioInput() override;
    std::unique_ptr<AudioOutput> createAudioOutput() override;
    std::unique_ptr<MoviePlayback> createMoviePlayback() override;
    bool hasAudioInput() const override;
    bool hasVideoInput() const override;
};

} // namespace platform::media
