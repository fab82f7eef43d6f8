#pragma once

#include "platform/media/AudioOutput.h"

namespace platform::media {

// An output for tests: the platform clock drains it in steps of 20 ms, as a sound card would play,
// and it keeps every sample it played. It can be told to fail after a number of frames.
class RecordingAudioOutput : public AudioOutput
{
public:
    static constexpr qint64 kStepMSecs = 20;

    RecordingAudioOutput() = default;
    ~RecordingAudioOutput() override;

    bool start(const PcmAudio &audio, FinishedHandler finished, QString *error) override;
    void stop() override;
    qint64 playedFrames() const override { return m_played.frameCount(); }

    // What was played, in the clip's format.
    const PcmAudio &played() const { return m_played; }
    bool isRunning() const { return m_running; }
    // The output breaks down once this many frames were played (negative: never).
    void failAfterFrames(qint64 frames) { m_failAfter = frames; }

private:
    void drain();

    PcmAudio m_clip;
    PcmAudio m_played;
    FinishedHandler m_finished;
    qint64 m_startedAt = 0;
    qint64 m_failAfter = -1;
    bool m_running = false;
};

} // namespace platform::media
