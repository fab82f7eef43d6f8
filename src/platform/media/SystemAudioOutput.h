#pragma once

#include <memory>

#include "platform/media/AudioOutput.h"

namespace platform::media {

class MediaDevicesLoader;

// The system's default audio output, from the multimedia plugin.
class SystemAudioOutput : public AudioOutput
{
public:
    // `loader` (the process's when null) must outlive the output.
    explicit SystemAudioOutput(MediaDevicesLoader *loader = nullptr);
    ~SystemAudioOutput() override;

    bool start(const PcmAudio &audio, FinishedHandler finished, QString *error) override;
    void stop() override;
    qint64 playedFrames() const override;

private:
    MediaDevicesLoader &m_loader;
    std::unique_ptr<AudioOutput> m_output;
};

} // namespace platform::media
