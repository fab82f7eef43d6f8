#pragma once

#include <QObject>

#include "platform/media/MovieFile.h"

namespace platform::media {

// The movie plugin's object: MPEG-4 export and motion-JPEG writing through libavformat.
class LibavMovieFile : public QObject, public MovieFile
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QINDRA_MOVIE_FILE_IID)
    Q_INTERFACES(platform::media::MovieFile)

public:
    bool exportToMp4(const QString &input, const QString &output, QString *error) override;
    bool writeMotionJpeg(const QList<QByteArray> &frames, const QSize &size, int framesPerSecond,
                         const QString &output, QString *error) override;
};

} // namespace platform::media
