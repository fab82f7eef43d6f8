// Writes the classroom video that the simulated server's seed serves: a few seconds of a moving test
// pattern (colour bars, a sweeping bar and a block per second), H.264 in MP4 when the encoder is there,
// else MPEG-4 Part 2, small enough to keep in the repository.
// Usage: testpattern <output.mp4> [seconds] [width] [height].
#include <cstdio>

#include <QByteArray>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

namespace {

constexpr int kFramesPerSecond = 10;

// Seven bars in the classic order, as Y, U, V.
constexpr unsigned char kBars[7][3] = {{180, 128, 128}, {168, 44, 136}, {145, 147, 44}, {133, 63, 52},
                                       {63, 193, 204},  {51, 109, 212}, {28, 212, 120}};

// Paints one 4:2:0 picture: brightness at full size in plane 0, colour at half width and height in
// planes 1 and 2. Rows are found through linesize, since a row in memory may be longer than the
// picture is wide. The bars cover the whole picture first, and the sweep and blocks are painted
// over them.
void drawFrame(AVFrame *frame, int index, int seconds)
{
    const int w = frame->width;
    const int h = frame->height;
    for (int y = 0; y < h; ++y) {
        unsigned char *row = frame->data[0] + y * frame->linesize[0];
        for (int x = 0; x < w; ++x)
            row[x] = kBars[x * 7 / w][0];
    }
    for (int y = 0; y < h / 2; ++y) {
        unsigned char *u = frame->data[1] + y * frame->linesize[1];
        unsigned char *v = frame->data[2] + y * frame->linesize[2];
        for (int x = 0; x < w / 2; ++x) {
            // A colour sample covers two pixels, so x is doubled to make the edges meet those in
            // brightness. At width 320, bar 1 starts at pixel 46 (46 * 7 / 320 = 1) and at colour
            // sample 23.
            u[x] = kBars[x * 2 * 7 / w][1];
            v[x] = kBars[x * 2 * 7 / w][2];
        }
    }
    // A white bar sweeps down once per run, so every frame differs.
    const int total = seconds * kFramesPerSecond;
    // Dividing by total - 1 lets the last frame reach the bottom: at height 180 and 30 frames,
    // index 29 gives 172, and the bar's 8 rows end at 180.
    const int sweep = (h - 8) * index / qMax(1, total - 1);
    for (int y = sweep; y < sweep + 8 && y < h; ++y)
        memset(frame->data[0] + y * frame->linesize[0], 235, size_t(w));
    // One dark block per whole second played, along the bottom.
    const int blocks = index / kFramesPerSecond + 1;
    // Frames 0 to 9 show one block, 10 to 19 two. Blocks are 14 pixels wide and start 20 apart.
    for (int b = 0; b < blocks; ++b)
        for (int y = h - 20; y < h - 6; ++y)
            memset(frame->data[0] + y * frame->linesize[0] + 6 + b * 20, 16, 14);
}

int fail(const char *what)
{
    std::fprintf(stderr, "testpattern: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return fail("usage: testpattern <output.mp4> [seconds] [width] [height]");
    const QByteArray output = argv[1];
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    const int width = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 320;
    const int height = argc > 4 ? QString::fromLocal8Bit(argv[4]).toInt() : 180;
    // Text that is not a number was read as 0 and is refused here. Half-size colour planes need
    // even dimensions.
    if (seconds <= 0 || width < 32 || height < 32 || width % 2 || height % 2)
        return fail("seconds must be positive, width and height even and at least 32");

    AVFormatContext *format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "mp4", output.constData()) < 0 || !format)
        return fail("cannot make an MP4 container");
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec)
        return fail("no video encoder");
    AVStream *stream = avformat_new_stream(format, nullptr);
    AVCodecContext *encoder = avcodec_alloc_context3(codec);
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick per frame, so a frame's index can serve as its timestamp.
    encoder->time_base = AVRational{1, kFramesPerSecond};
    encoder->framerate = AVRational{kFramesPerSecond, 1};
    encoder->gop_size = kFramesPerSecond;
    encoder->max_b_frames = 0;
    // MP4 stores the codec's headers once for the file, so the encoder must be told before it is
    // opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec->id == AV_CODEC_ID_H264) {
        av_opt_set(encoder->priv_data, "preset", "veryslow", 0);
        av_opt_set(encoder->priv_data, "crf", "30", 0);
        av_opt_set(encoder->priv_data, "profile", "baseline", 0);
    } else {
        encoder->bit_rate = 150000;
    }
    if (avcodec_open2(encoder, codec, nullptr) < 0)
        return fail("cannot open the encoder");
    // Copied after opening, when the encoder has filled in its headers.
    avcodec_parameters_from_context(stream->codecpar, encoder);
    stream->time_base = encoder->time_base;
    if (avio_open(&format->pb, output.constData(), AVIO_FLAG_WRITE) < 0)
        return fail("cannot write the output file");
    if (avformat_write_header(format, nullptr) < 0)
        return fail("cannot write the MP4 header");

    AVFrame *frame = av_frame_alloc();
    frame->format = encoder->pix_fmt;
    frame->width = width;
    frame->height = height;
    av_frame_get_buffer(frame, 0);
    AVPacket *packet = av_packet_alloc();
    // A frame sent may yield no packet or several, so this reads until the encoder has none ready.
    const auto drain = [&]() {
        while (avcodec_receive_packet(encoder, packet) == 0) {
            // Writing the header may change the stream's time base. With 1/10240, frame 3 goes
            // from timestamp 3 to 3072.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            av_interleaved_write_frame(format, packet);
        }
    };
    const int total = seconds * kFramesPerSecond;
    for (int i = 0; i < total; ++i) {
        // The encoder may still hold the previous picture's buffer; this gives the frame one of
        // its own before it is painted over.
        av_frame_make_writable(frame);
        drawFrame(frame, i, seconds);
        frame->pts = i;
        if (avcodec_send_frame(encoder, frame) < 0)
            return fail("the encoder refused a frame");
        drain();
    }
    // A null frame ends the input and makes the encoder release what it still holds, which must be
    // written before the trailer.
    avcodec_send_frame(encoder, nullptr);
    drain();
    av_write_trailer(format);
    avio_closep(&format->pb);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    avformat_free_context(format);
    std::printf("testpattern: wrote %s (%d s, %dx%d, %s)\n", output.constData(), seconds, width, height,
                codec->name);
    return 0;
}
