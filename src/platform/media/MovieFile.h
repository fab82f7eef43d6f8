#pragma once

#include <QByteArray>
#include <QList>
#include <QSize>
#include <QString>
#include <QtPlugin>

namespace platform::media {

// Movie files as the movie plugin offers them (on libavformat). The plugin is loaded (MovieFileLoader)
// when a movie is first exported or written, so that a start which does neither never maps libavformat.
class MovieFile
{
public:
    virtual ~MovieFile() = default;

    // Copies the streams of the movie at `input` into an MPEG-4 file at `output` whose index stands at
    // the front (it can play while it arrives). Nothing is re-encoded, so nothing is lost; a movie with
    // a stream that MPEG-4 cannot hold fails, and a failure leaves no file at `output`.
    virtual bool exportToMp4(const QString &input, const QString &output, QString *error) = 0;
    // Writes the JPEG pictures `frames` as a motion-JPEG movie of `size` at `framesPerSecond`; the
    // container follows the extension of `output` (".mov", ".mkv", ".avi").
    virtual bool writeMotionJpeg(const QList<QByteArray> &frames, const QSize &size, int framesPerSecond,
                                 const QString &output, QString *error) = 0;
};

} // namespace platform::media

#define QINDRA_MOVIE_FILE_IID "org.qindra.MovieFile/1"
Q_DECLARE_INTERFACE(platform::media::MovieFile, QINDRA_MOVIE_FILE_IID)
