#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

#include "platform/media/AacCodec.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace platform::media {

// An AAC-LC encoding on libavcodec; what AacEncoder hands its samples to.
class LibavAacEncoder : public AacEncoderSession
{
public:
    LibavAacEncoder();
    ~LibavAacEncoder() override;
    LibavAacEncoder(const LibavAacEncoder &) = delete;
    LibavAacEncoder &operator=(const LibavAacEncoder &) = delete;

    bool open(int sampleRate, int channels, QString *error) override;
    QByteArray encode(const qint16 *samples, qsizetype count) override;
    QByteArray finish() override;

private:
    QByteArray encodeFrame(bool flush);
    void close();

    AVCodecContext *m_context = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    QVector<qint16> m_pending; // interleaved samples waiting for a whole frame
    int m_channels = 0;
    int m_sampleRate = 0;
    qint64 m_pts = 0;
};

} // namespace platform::media
