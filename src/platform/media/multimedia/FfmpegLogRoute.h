#pragma once

namespace platform::media {

// FFmpeg, under Qt Multimedia's backend, writes its own lines to the console (coloured with terminal
// escape codes, at every file it cannot read). Once installed, they go to the logging category
// "qindra.media.ffmpeg" instead, quiet unless asked for
// (QT_LOGGING_RULES="qindra.media.ffmpeg.info=true"), as plain text.
void routeFfmpegLogToQt();

} // namespace platform::media
