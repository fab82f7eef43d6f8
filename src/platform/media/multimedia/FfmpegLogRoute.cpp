#include "platform/media/multimedia/FfmpegLogRoute.h"

#include <cstdarg>

#include <QByteArray>
#include <QLoggingCategory>

extern "C" {
#include <libavutil/log.h>
}

namespace platform::media {

namespace {
Q_LOGGING_CATEGORY(lcFfmpeg, "qindra.media.ffmpeg", QtWarningMsg)

// Called on FFmpeg's threads as well as the main one; the category's own checks are thread-safe.
void ffmpegLogLine(void *context, int level, const char *format, va_list arguments)
{
    if (level > av_log_get_level() || !lcFfmpeg().isInfoEnabled())
        return;
    char line[1024];
    int printPrefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
    const QByteArray text = QByteArray(line).trimmed();
    if (!text.isEmpty())
        qCInfo(lcFfmpeg).noquote() << QString::fromUtf8(text);
}
} // namespace

void routeFfmpegLogToQt()
{
    av_log_set_callback(ffmpegLogLine);
}

} // namespace platform::media
