/*
 * Turns a complete AAC byte stream into interleaved 16-bit samples with libavcodec. A parser cuts
 * the bytes into packets, the decoder turns packets into frames, and each frame is converted and
 * appended to one growing buffer. At the end the parser is flushed before the decoder, so that
 * frames held back in either still come out, and the lead-in samples are then cut from the front.
 * The library objects live for one call and are released on each return path by their owning
 * pointers.
 */
#include "platform/media/aac/LibavAacDecoder.h"

#include "platform/media/AacDecoder.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace platform::media {

namespace {
// The library's free functions take the address of a pointer in order to null it; here that is the
// deleter's own copy, which is why the parameter is passed by value.
struct ContextFree
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct ParserFree
{
    void operator()(AVCodecParserContext *parser) const { av_parser_close(parser); }
};
struct FrameFree
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketFree
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

// Scales the nominal -1.0 to 1.0 range: 0.5 becomes 16384, and 1.0 would be 32768, one more than
// fits, so it is held at 32767. Decoded audio can overshoot the range, and clamping keeps it from
// wrapping to the opposite sign.
qint16 libavToSample(float value)
{
    const float scaled = value * 32768.0f;
    if (scaled >= 32767.0f)
        return 32767;
    if (scaled <= -32768.0f)
        return -32768;
    return qint16(scaled);
}

// Appends a decoded frame as interleaved 16-bit samples; false when its format is not one of the
// decoder's float or 16-bit layouts or it changes within the stream.
bool libavAppendFrame(const AVFrame *frame, PcmAudio &audio)
{
    const int channels = frame->ch_layout.nb_channels;
    // The first frame sets the format that later frames must match, since one PcmAudio carries a
    // single rate and channel count.
    if (audio.channels == 0) {
        audio.channels = channels;
        audio.sampleRate = frame->sample_rate;
    }
    if (channels != audio.channels || frame->sample_rate != audio.sampleRate || channels < 1)
        return false;
    const int count = frame->nb_samples;
    const qsizetype start = audio.samples.size();
    audio.samples.resize(start + qsizetype(count) * channels);
    qint16 *out = audio.samples.data() + start;
    for (int i = 0; i < count; ++i) {
        // Planar formats hold one array per channel, packed ones a single array already
        // interleaved. Both end up at i * channels + c, so in stereo the right sample of frame 3
        // lands at index 7.
        for (int c = 0; c < channels; ++c) {
            qint16 sample = 0;
            switch (frame->format) {
            case AV_SAMPLE_FMT_FLTP:
                sample = libavToSample(reinterpret_cast<const float *>(frame->extended_data[c])[i]);
                break;
            case AV_SAMPLE_FMT_FLT:
                sample =
                    libavToSample(reinterpret_cast<const float *>(frame->extended_data[0])[i * channels + c]);
                break;
            case AV_SAMPLE_FMT_S16P:
                sample = reinterpret_cast<const qint16 *>(frame->extended_data[c])[i];
                break;
            case AV_SAMPLE_FMT_S16:
                sample = reinterpret_cast<const qint16 *>(frame->extended_data[0])[i * channels + c];
                break;
            default:
                // The buffer has already grown by this point; the caller discards the whole result
                // on false, so the unfilled tail is not seen.
                return false;
            }
            out[qsizetype(i) * channels + c] = sample;
        }
    }
    return true;
}

bool libavDecoderFail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}
} // namespace

std::optional<PcmAudio> LibavAacDecoder::decode(const QByteArray &stream, QString *error)
{
    // Failures are reported to the caller; the library's own console messages stay off.
    static const bool quiet = (av_log_set_level(AV_LOG_QUIET), true);
    Q_UNUSED(quiet);
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    std::unique_ptr<AVCodecParserContext, ParserFree> parser(av_parser_init(AV_CODEC_ID_AAC));
    std::unique_ptr<AVCodecContext, ContextFree> context(codec ? avcodec_alloc_context3(codec) : nullptr);
    std::unique_ptr<AVFrame, FrameFree> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    // The codec is tested before avcodec_open2 runs, and short-circuiting keeps that call away
    // from a null context.
    if (!codec || !parser || !context || !frame || !packet ||
        avcodec_open2(context.get(), codec, nullptr) < 0) {
        libavDecoderFail(error, QStringLiteral("AAC: no decoder in libavcodec"));
        return std::nullopt;
    }
    // The parser may read a little past what it is given, so it works on a padded copy.
    QByteArray padded = stream;
    padded.append(QByteArray(AV_INPUT_BUFFER_PADDING_SIZE, '\0'));
    const auto *data = reinterpret_cast<const uint8_t *>(padded.constData());
    // Counts the stream without its padding, so the zero bytes are never offered as audio.
    qsizetype left = stream.size();
    PcmAudio audio;
    bool broken = false;
    // One packet may yield no frame or several, so frames are taken until the decoder has none
    // ready. After a frame that does not fit, the rest are still received but no longer appended.
    auto drain = [&] {
        while (avcodec_receive_frame(context.get(), frame.get()) == 0) {
            broken = broken || !libavAppendFrame(frame.get(), audio);
            av_frame_unref(frame.get());
        }
    };
    bool flushed = false;
    while (!broken && !flushed) {
        // Data is handed over in bounded pieces; an empty piece after the end flushes the parser.
        const int piece = int(qMin<qsizetype>(left, 4096));
        // The parser reports how many bytes it consumed, which may be fewer than offered;
        // packet->size stays 0 until a whole packet is ready.
        const int used = av_parser_parse2(parser.get(), context.get(), &packet->data, &packet->size, data,
                                          piece, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
        if (used < 0)
            break;
        data += used;
        left -= used;
        flushed = piece == 0;
        // A packet the decoder refuses is skipped and the loop goes on, so a damaged stretch does
        // not lose the frames after it.
        if (packet->size > 0 && avcodec_send_packet(context.get(), packet.get()) == 0)
            drain();
        if (piece > 0 && used == 0 && packet->size == 0)
            break; // the parser takes nothing more: stop rather than loop
    }
    // A null packet tells the decoder that the input has ended, which releases the frames it still
    // holds.
    avcodec_send_packet(context.get(), nullptr);
    drain();
    if (broken || audio.samples.isEmpty()) {
        libavDecoderFail(error, QStringLiteral("AAC: no frame could be decoded"));
        return std::nullopt;
    }
    // The constant counts samples per channel while the buffer holds interleaved values, so stereo
    // drops twice as many. The cap keeps a very short stream from removing more than it has,
    // leaving it empty.
    const qsizetype priming =
        qMin<qsizetype>(qsizetype(AacDecoder::kPrimingSamples) * audio.channels, audio.samples.size());
    audio.samples.remove(0, priming);
    return audio;
}

} // namespace platform::media
