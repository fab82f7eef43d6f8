/*
 * Writes movie files with libavformat without encoding any picture or sound. One path copies the
 * video and audio packets of an existing movie into an MPEG-4 container; the other wraps JPEG
 * pictures, already compressed, as a Motion JPEG stream. Both write to a partial file beside the
 * target in the fixed order header, packets, trailer, then close it and rename it to the final
 * name. Scoped owners release the library's contexts and packets on early returns.
 */
#include "platform/media/movie/LibavMovieFile.h"

#include <cstring>
#include <memory>
#include <vector>

#include <QFile>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace platform::media {

namespace {

bool movieFail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

QString movieAvError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

struct MovieInputCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};

// Freeing an output context does not close its file, so that comes first. The file handle is null
// when a return happens before avio_open has succeeded.
struct MovieOutputCloser
{
    void operator()(AVFormatContext *context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};

struct MoviePacketFree
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};

using MovieInput = std::unique_ptr<AVFormatContext, MovieInputCloser>;
using MovieOutput = std::unique_ptr<AVFormatContext, MovieOutputCloser>;
using MoviePacket = std::unique_ptr<AVPacket, MoviePacketFree>;

// Writes into `partial`, then gives it the final name: a failure never leaves a half-written movie.
bool movieFinish(const QString &partial, const QString &output, QString *error)
{
    // QFile::rename does not overwrite, so an earlier movie of that name has to go first.
    QFile::remove(output);
    if (!QFile::rename(partial, output)) {
        QFile::remove(partial);
        return movieFail(error, QStringLiteral("cannot name the movie %1").arg(output));
    }
    return true;
}

// With a null `format` the library picks the container from the extension of `path`, so the path's
// ending matters in that case.
MovieOutput movieOpenOutput(const char *format, const QString &path, QString *error)
{
    AVFormatContext *context = nullptr;
    const QByteArray name = QFile::encodeName(path);
    const int made = avformat_alloc_output_context2(&context, nullptr, format, name.constData());
    if (made < 0 || !context) {
        movieFail(error, QStringLiteral("no container for %1: %2").arg(path, movieAvError(made)));
        return nullptr;
    }
    return MovieOutput(context);
}

} // namespace

bool LibavMovieFile::exportToMp4(const QString &input, const QString &output, QString *error)
{
    // Failures come back as the error text; the library's own console lines would only repeat them.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext *opened = nullptr;
    const QByteArray inputName = QFile::encodeName(input);
    int result = avformat_open_input(&opened, inputName.constData(), nullptr, nullptr);
    if (result < 0)
        return movieFail(error,
                         QStringLiteral("cannot open the movie %1: %2").arg(input, movieAvError(result)));
    // Ownership starts only here: on failure avformat_open_input frees the context itself.
    MovieInput in(opened);
    // Some containers do not describe their streams fully in the header, so this reads ahead to
    // fill in the codec parameters copied below.
    result = avformat_find_stream_info(in.get(), nullptr);
    if (result < 0)
        return movieFail(error,
                         QStringLiteral("cannot read the movie %1: %2").arg(input, movieAvError(result)));

    // This name ends in .part, which says nothing about the container, so the format is named
    // outright.
    const QString partial = output + QStringLiteral(".part");
    MovieOutput out = movieOpenOutput("mp4", partial, error);
    if (!out)
        return false;
    // Maps input stream numbers to output ones, with -1 for streams left out: subtitle, video,
    // audio becomes -1, 0, 1.
    std::vector<int> streamMap(in->nb_streams, -1);
    int streams = 0;
    for (unsigned i = 0; i < in->nb_streams; ++i) {
        const AVStream *source = in->streams[i];
        const AVMediaType kind = source->codecpar->codec_type;
        if (kind != AVMEDIA_TYPE_VIDEO && kind != AVMEDIA_TYPE_AUDIO)
            continue;
        // Only a definite yes (1) passes; a codec the container cannot hold, or one the library
        // cannot tell about, ends the export before a file is created.
        if (avformat_query_codec(out->oformat, source->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
            return movieFail(
                error, QStringLiteral("MPEG-4 cannot hold the %1 stream of %2")
                           .arg(QString::fromUtf8(avcodec_get_name(source->codecpar->codec_id)), input));
        AVStream *target = avformat_new_stream(out.get(), nullptr);
        if (!target || avcodec_parameters_copy(target->codecpar, source->codecpar) < 0)
            return movieFail(error, QStringLiteral("cannot add a stream to %1").arg(output));
        // The tag copied from the source belongs to its container and may be invalid in MPEG-4;
        // zero lets the muxer choose its own.
        target->codecpar->codec_tag = 0;
        // Only a wish: writing the header may replace it, which is why packets are rescaled with
        // the stream's value read afterwards.
        target->time_base = source->time_base;
        streamMap[i] = streams++;
    }
    if (streams == 0)
        return movieFail(error, QStringLiteral("the movie %1 has no picture or sound").arg(input));

    const QByteArray partialName = QFile::encodeName(partial);
    result = avio_open(&out->pb, partialName.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return movieFail(error, QStringLiteral("cannot write %1: %2").arg(partial, movieAvError(result)));
    AVDictionary *options = nullptr;
    // The index goes to the front, so the movie plays while it arrives.
    av_dict_set(&options, "movflags", "faststart", 0);
    result = avformat_write_header(out.get(), &options);
    // The header call takes out the options it used and leaves the rest in the dictionary, which
    // must be freed either way.
    av_dict_free(&options);
    bool written = result >= 0;
    MoviePacket packet(av_packet_alloc());
    while (written && av_read_frame(in.get(), packet.get()) >= 0) {
        const int source = packet->stream_index;
        // The range check also covers streams that appear only while reading, after the map was
        // sized; their packets are dropped like those of unmapped streams.
        const int target = source >= 0 && source < int(streamMap.size()) ? streamMap[size_t(source)] : -1;
        if (target < 0) {
            av_packet_unref(packet.get());
            continue;
        }
        // Converts the timestamps between the two clocks: 40 ticks of 1/1000 s become 3600 ticks
        // of 1/90000 s. It needs the input's stream number, so it comes before stream_index is
        // overwritten.
        av_packet_rescale_ts(packet.get(), in->streams[source]->time_base, out->streams[target]->time_base);
        packet->stream_index = target;
        // The byte offset referred to the input file; -1 marks it as unknown.
        packet->pos = -1;
        // Takes over the packet's reference and may hold it back to order the streams by time; the
        // packet comes back blank, so the unref below is harmless.
        result = av_interleaved_write_frame(out.get(), packet.get());
        written = result >= 0;
        av_packet_unref(packet.get());
    }
    if (written)
        written = av_write_trailer(out.get()) >= 0;
    // Closes the file before it is removed or renamed, as some platforms refuse either on an open
    // file.
    out.reset();
    if (!written) {
        QFile::remove(partial);
        return movieFail(error, QStringLiteral("cannot export %1: %2").arg(input, movieAvError(result)));
    }
    return movieFinish(partial, output, error);
}

bool LibavMovieFile::writeMotionJpeg(const QList<QByteArray> &frames, const QSize &size, int framesPerSecond,
                                     const QString &output, QString *error)
{
    av_log_set_level(AV_LOG_QUIET);
    if (frames.isEmpty() || size.isEmpty() || framesPerSecond <= 0)
        return movieFail(error, QStringLiteral("a movie needs pictures, a size and a frame rate"));
    // The ending is repeated after .part so that the container can still be chosen from the name:
    // clip.mov is written as clip.mov.part.mov.
    const QString suffix = output.mid(output.lastIndexOf(QLatin1Char('.')));
    const QString partial = output + QStringLiteral(".part") + suffix;
    MovieOutput out = movieOpenOutput(nullptr, partial, error);
    if (!out)
        return false;
    AVStream *stream = avformat_new_stream(out.get(), nullptr);
    if (!stream)
        return movieFail(error, QStringLiteral("cannot add a stream to %1").arg(output));
    // No encoder is involved, so the stream description is filled in by hand from the caller's
    // values; the pictures are not checked against it.
    stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    stream->codecpar->codec_id = AV_CODEC_ID_MJPEG;
    stream->codecpar->width = size.width();
    stream->codecpar->height = size.height();
    stream->codecpar->format = AV_PIX_FMT_YUVJ420P;
    // One tick per picture, so the picture's index can serve as its timestamp.
    stream->time_base = AVRational{1, framesPerSecond};
    stream->avg_frame_rate = AVRational{framesPerSecond, 1};
    const QByteArray partialName = QFile::encodeName(partial);
    int result = avio_open(&out->pb, partialName.constData(), AVIO_FLAG_WRITE);
    if (result < 0)
        return movieFail(error, QStringLiteral("cannot write %1: %2").arg(partial, movieAvError(result)));
    result = avformat_write_header(out.get(), nullptr);
    bool written = result >= 0;
    MoviePacket packet(av_packet_alloc());
    for (int i = 0; written && i < frames.size(); ++i) {
        const QByteArray &frame = frames.at(i);
        // Gives the packet its own buffer with the padding the library expects, so the caller's
        // bytes are copied and not referenced.
        if (av_new_packet(packet.get(), int(frame.size())) < 0) {
            written = false;
            break;
        }
        std::memcpy(packet->data, frame.constData(), size_t(frame.size()));
        packet->pts = i;
        packet->dts = i;
        packet->duration = 1;
        // Each JPEG decodes without its neighbours, so a player may seek to any picture.
        packet->flags |= AV_PKT_FLAG_KEY;
        packet->stream_index = stream->index;
        // The muxer may have changed the time base in the header call: at 25 pictures a second and
        // a base of 1/12800, picture 3 moves from 3 to 1536.
        av_packet_rescale_ts(packet.get(), AVRational{1, framesPerSecond}, stream->time_base);
        result = av_interleaved_write_frame(out.get(), packet.get());
        written = result >= 0;
        av_packet_unref(packet.get());
    }
    // The trailer completes the container's index and needs the file still open, so it comes
    // before the reset.
    if (written)
        written = av_write_trailer(out.get()) >= 0;
    out.reset();
    if (!written) {
        QFile::remove(partial);
        return movieFail(error,
                         QStringLiteral("cannot write the movie %1: %2").arg(output, movieAvError(result)));
    }
    return movieFinish(partial, output, error);
}

} // namespace platform::media
