/*
 * Scales a picture down while decoding it, saves the result as a JPEG under a fresh random name,
 * and records it in the body only once the write has succeeded, so each early return leaves the
 * body untouched.
 */
#include "platform/services/ImPictureThumbnail.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QUuid>

#include "platform/foundation/HomeFile.h"
#include "platform/foundation/SafeSave.h"

namespace platform {

void ImPictureThumbnail::addTo(ImMessageBody &body, const QString &folder)
{
    if (body.type != ImMessageBody::Image || body.localPath.isEmpty() || !body.thumbnailLocalPath.isEmpty() ||
        folder.isEmpty())
        return;
    QImageReader reader(body.localPath);
    const QSize size = reader.size();
    // A 960 by 480 picture is decoded at 240 by 120; a smaller one is not enlarged.
    if (size.isValid() && (size.width() > kLongestSide || size.height() > kLongestSide))
        reader.setScaledSize(size.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio));
    QImage thumbnail = reader.read();
    if (thumbnail.width() > kLongestSide || thumbnail.height() > kLongestSide) // a size the file did not tell
        thumbnail =
            thumbnail.scaled(kLongestSide, kLongestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const std::optional<QString> path =
        HomeFile::insideHome(folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                             QStringLiteral("-thumbnail.jpg"));
    // A failed read gives a null image, which passes the size check above and stops here, before
    // the folder is made.
    if (thumbnail.isNull() || !path || !QDir().mkpath(folder))
        return;
    if (!SafeSave::writeImage(*path, thumbnail, "JPEG"))
        return;
    body.thumbnailLocalPath = *path;
    body.thumbnailDownloadStatus = ImMessageBody::Downloaded;
}

} // namespace platform
