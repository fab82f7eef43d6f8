/*
 * Looks up album files by reference URL and saves pictures as numbered PNG files. The static
 * lookUp and save do the work synchronously, while the virtual methods wrap them and queue the
 * answer through later(), so a handler never runs inside the call that asked.
 */
#include "platform/services/LocalPhotoLibrary.h"

#include <QDir>
#include <QFileInfo>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/SafeSave.h"

namespace platform {

LocalPhotoLibrary::LocalPhotoLibrary() : m_context(std::make_unique<QObject>()) {}

LocalPhotoLibrary::~LocalPhotoLibrary() = default;

void LocalPhotoLibrary::assetForUrl(const QUrl &url, QObject *context, AssetHandler handler)
{
    if (!handler)
        return;
    // The lookup itself runs in the queued call, so the answer reflects the file as it is then.
    later(context, [url, handler = std::move(handler)] { handler(lookUp(url)); });
}

void LocalPhotoLibrary::saveImage(const QImage &image, QObject *context, SaveHandler handler)
{
    // The file is written now, so a second save right after takes the next number.
    const SaveResult result = save(image);
    if (handler)
        later(context, [result, handler = std::move(handler)] { handler(result); });
}

PhotoLibrary::AssetResult LocalPhotoLibrary::lookUp(const QUrl &url)
{
    const QString path = filePathOf(url);
    if (path.isEmpty())
        return {std::nullopt, QStringLiteral("not an album address: %1").arg(url.toString())};
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return {std::nullopt, QStringLiteral("the album has no item at %1").arg(url.toString())};
    Asset asset;
    asset.url = url;
    asset.fileName = info.fileName();
    asset.filePath = info.absoluteFilePath();
    asset.size = info.size();
    return {asset, {}};
}

PhotoLibrary::SaveResult LocalPhotoLibrary::save(const QImage &image)
{
    if (image.isNull())
        return {{}, QStringLiteral("no picture to save")};
    const QString folder = albumPath();
    if (!QDir().mkpath(folder))
        return {{}, QStringLiteral("cannot make the album folder %1").arg(folder)};
    // Counting starts at 1 on every save, so the lowest free number wins: with 0001 and 0003
    // present, the next file is IMG_0002.PNG. Four digits are a minimum width; 10000 is written in
    // full.
    int number = 1;
    QString path;
    do {
        path = folder + QStringLiteral("/IMG_%1.PNG").arg(number++, 4, 10, QLatin1Char('0'));
    } while (QFileInfo::exists(path));
    const SafeSave::Result saved = SafeSave::writeImage(path, image, "PNG");
    if (!saved)
        return {{}, QStringLiteral("cannot write %1: %2").arg(path, saved.error)};
    return {referenceUrl(path), {}};
}

void LocalPhotoLibrary::later(QObject *context, std::function<void()> answer)
{
    // Qt drops the queued call if the receiver is destroyed first, which protects handlers that
    // capture `context`. Without one, m_context limits the answer to this library's lifetime.
    QMetaObject::invokeMethod(context ? context : m_context.get(), std::move(answer), Qt::QueuedConnection);
}

} // namespace platform
