/*
 * Plays one block of 16-bit PCM at a time, from a private copy of the samples that the sink reads
 * through an in-memory buffer.
 */
#pragma once

#include <memory>

#include <QBuffer>
#include <QByteArray>

#include "platform/media/AudioOutput.h"

class QAudioSink;

namespace platform::media {

// The system's default audio output through Qt Multimedia's audio sink.
class QtAudioSinkOutput : public AudioOutput
{
public:
    QtAudioSinkOutput();
    ~QtAudioSinkOutput() override;

    bool start(const PcmAudio &audio, FinishedHandler finished, QString *error) override;
    void stop() override;
    qint64 playedFrames() const override;

private:
    void onStateChanged();

    std::unique_ptr<QAudioSink> m_sink;
    // Must not change while m_buffer is open, as the buffer reads it in place.
    QByteArray m_bytes;
    QBuffer m_buffer;
    FinishedHandler m_finished;
    int m_frameBytes = 2;
};

} // namespace platform::media
