#pragma once

#include <QVector>
#include <QtGlobal>

namespace platform::media {

// Decoded audio: signed 16-bit samples, interleaved by channel.
struct PcmAudio
{
    int sampleRate = 0;
    int channels = 0;
    QVector<qint16> samples;

    // Samples per channel.
    qint64 frameCount() const { return channels > 0 ? samples.size() / channels : 0; }
    qint64 durationMSecs() const { return sampleRate > 0 ? frameCount() * 1000 / sampleRate : 0; }
    bool isEmpty() const { return samples.isEmpty(); }
};

} // namespace platform::media
