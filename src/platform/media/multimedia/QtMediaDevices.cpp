#include "platform/media/multimedia/QtMediaDevices.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

#include "platform/media/multimedia/QtAudioSinkOutput.h"
#include "platform/media/multimedia/QtAudioSourceInput.h"
#include "platform/media/multimedia/QtMoviePlayback.h"

namespace platform::media {

QtMediaDevices::QtMediaDevices()
{
    // Qt Multimedia reads this once, when it is first used; nothing has used it before the plugin.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

std::unique_ptr<AudioInput> QtMediaDevices::createAudioInput()
{
    return std::make_unique<QtAudioSourceInput>();
}

std::unique_ptr<AudioOutput> QtMediaDevices::createAudioOutput()
{
    return std::make_unique<QtAudioSinkOutput>();
}

std::unique_ptr<MoviePlayback> QtMediaDevices::createMoviePlayback()
{
    return std::make_unique<QtMoviePlayback>();
}

bool QtMediaDevices::hasAudioInput() const
{
    return !QMediaDevices::audioInputs().isEmpty();
}

bool QtMediaDevices::hasVideoInput() const
{
    return !QMediaDevices::videoInputs().isEmpty();
}

} // namespace platform::media
