/*
 * Encodes interleaved 16-bit samples to AAC-LC packets, each with an ADTS header in front. Samples
 * of any count collect in a pending buffer, and whenever a full codec frame is there it is
 * converted to planar floats and sent to the encoder. A session runs open, encode any number of
 * times, then finish, which pads the remainder, flushes and closes. The context pointer doubles as
 * the open flag: while it is null, encoding and finishing return empty bytes.
 */
#include "platform/media/aac/LibavAacEncoder.h"

#include "platform/media/AacCodec.h"
#include "platform/media/AacEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
}

namespace platform::media {

namespace {
bool libavEncoderFail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

LibavAacEncoder::LibavAacEncoder() = default;

LibavAacEncoder::~LibavAacEncoder()
{
    close();
}

// Can be called repeatedly or after a partial open, because these free functions accept null and
// reset the pointer they are given.
void LibavAacEncoder::close()
{
    av_packet_free(&m_packet);
    av_frame_free(&m_frame);
    avcodec_free_context(&m_context);
}

bool LibavAacEncoder::open(int sampleRate, int channels, QString *error)
{
    // Failures are reported to the caller; the library's own console messages stay off.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    Q_UNUSED(quiet);
    close();
    // An empty header marks a rate or channel count that ADTS framing cannot express, so it is
    // refused here rather than after encoding.
    if (channels < 1 || channels > 2 || aacAdtsHeader(sampleRate, channels, 0).isEmpty())
        return libavEncoderFail(
            error,
            QStringLiteral("AAC: unsupported format %1 Hz, %2 channels").arg(sampleRate).arg(channels));
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    if (!codec)
        return libavEncoderFail(error, QStringLiteral("AAC: no encoder in libavcodec"));
    m_context = avcodec_alloc_context3(codec);
    m_frame = av_frame_alloc();
    m_packet = av_packet_alloc();
    if (!m_context || !m_frame || !m_packet) {
        close();
        return libavEncoderFail(error, QStringLiteral("AAC: out of memory"));
    }
    m_context->sample_fmt = AV_SAMPLE_FMT_FLTP;
    m_context->sample_rate = sampleRate;
    av_channel_layout_default(&m_context->ch_layout, channels);
    // 64 kbit/s per channel, so stereo runs at 128 kbit/s.
    m_context->bit_rate = 64000 * channels;
    m_context->profile = FF_PROFILE_AAC_LOW;
    m_context->time_base = AVRational{1, sampleRate};
    if (avcodec_open2(m_context, codec, nullptr) < 0) {
        close();
        return libavEncoderFail(error, QStringLiteral("AAC: the encoder does not open"));
    }
    m_frame->format = AV_SAMPLE_FMT_FLTP;
    m_frame->sample_rate = sampleRate;
    m_frame->nb_samples = m_context->frame_size > 0 ? m_context->frame_size : AacEncoder::kFrameSamples;
    av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout);
    // Allocates from the format, sample count and channel layout, so those must be set on the
    // frame first.
    if (av_frame_get_buffer(m_frame, 0) < 0) {
        close();
        return libavEncoderFail(error, QStringLiteral("AAC: out of memory"));
    }
    m_channels = channels;
    m_sampleRate = sampleRate;
    m_pending.clear();
    m_pts = 0;
    return true;
}

QByteArray LibavAacEncoder::encodeFrame(bool flush)
{
    QByteArray out;
    if (!m_context)
        return out;
    if (flush) {
        avcodec_send_frame(m_context, nullptr);
    } else {
        // The encoder may still hold a reference to the previous contents; this gives the frame a
        // buffer of its own before it is overwritten.
        if (av_frame_make_writable(m_frame) < 0)
            return out;
        const int count = m_frame->nb_samples;
        for (int channel = 0; channel < m_channels; ++channel) {
            auto *plane = reinterpret_cast<float *>(m_frame->data[channel]);
            for (int i = 0; i < count; ++i)
                plane[i] = float(m_pending.at(i * m_channels + channel)) / 32768.0f;
        }
        // Timestamps count samples per channel, matching the 1/sampleRate time base: 0, 1024, 2048
        // for 1024-sample frames.
        m_frame->pts = m_pts;
        m_pts += count;
        m_pending.remove(0, qsizetype(count) * m_channels);
        if (avcodec_send_frame(m_context, m_frame) < 0)
            return out;
    }
    // The encoder may hold frames back, so one call can return no packet or several; an empty
    // result is therefore not an error by itself.
    while (avcodec_receive_packet(m_context, m_packet) == 0) {
        out.append(aacAdtsHeader(m_sampleRate, m_channels, m_packet->size));
        out.append(reinterpret_cast<const char *>(m_packet->data), m_packet->size);
        av_packet_unref(m_packet);
    }
    return out;
}

QByteArray LibavAacEncoder::encode(const qint16 *samples, qsizetype count)
{
    QByteArray out;
    if (!m_context)
        return out;
    m_pending.append(QVector<qint16>(samples, samples + count));
    // `count` and this limit both count single values, not frames. With 1024-sample stereo frames
    // the limit is 2048, so 5000 pending values give two frames and leave 904.
    const qsizetype frameValues = qsizetype(m_frame->nb_samples) * m_channels;
    while (m_pending.size() >= frameValues)
        out.append(encodeFrame(false));
    return out;
}

QByteArray LibavAacEncoder::finish()
{
    QByteArray out;
    if (!m_context)
        return out;
    if (!m_pending.isEmpty()) {
        // Fills the last frame with silence, since encodeFrame reads a whole frame from the
        // buffer. Less than one frame is left over from encode, so this only grows it.
        m_pending.resize(qsizetype(m_frame->nb_samples) * m_channels, 0);
        out.append(encodeFrame(false));
    }
    // After the flush this context takes no more samples, so the session closes and needs a new
    // open.
    out.append(encodeFrame(true));
    close();
    return out;
}

} // namespace platform::media
