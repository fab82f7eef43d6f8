#pragma once

#include <memory>

#include "platform/media/AudioInput.h"

namespace platform::media {

class MediaDevicesLoader;

// The system's default audio input, from the multimedia plugin. It starts only when the microphone is
// authorised (platform::PrivacyAuthorization), the plugin loads and the device takes the format.
class MicrophoneAudioInput : public AudioInput
{
public:
    // `loader` (the process's when null) must outlive the input.
    explicit MicrophoneAudioInput(MediaDevicesLoader *loader = nullptr);
    ~MicrophoneAudioInput() override;

    bool start(int sampleRate, int channels, SamplesHandler handler, QString *error) override;
    void stop() override;

private:
    MediaDevicesLoader &m_loader;
    std::unique_ptr<AudioInput> m_input;
};

} // namespace platform::media
