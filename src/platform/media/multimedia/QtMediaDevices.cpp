#include "platform/media/multimedia/QtMediaDevices.h"

#include <QAudioDevice>
#include <QCameraDevice>
#include <QMediaDevices>

#include "platform/media/multimedia/QtAudioSinkOutput.h"
#include "platform/media/multimedia/QtAudioSourceInput.h"

namespace platform::media {

std::unique_ptr<AudioInput> QtMediaDevices::createAudioInput()
{
    return std::make_unique<QtAudioSourceInput>();
}

std::unique_ptr<AudioOutput> QtMediaDevices::createAudioOutput()
{
    return std::make_unique<QtAudioSinkOutput>();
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
