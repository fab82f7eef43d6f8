#include "core/account/QVLocateCacheCleaner.h"

#include <QDir>
#include <QFileInfo>

#include "core/QVCacheNames.h"
#include "platform/foundation/AppHome.h"
#include "platform/net/ImageLoader.h"

QString QVLocateCacheCleaner::folderPath()
{
    return platform::AppHome::documentsPath() + QLatin1Char('/') +
           QString::fromLatin1(QVCacheNames::kCacheFolderName);
}

bool QVLocateCacheCleaner::deleteAllLocateCache()
{
    platform::ImageLoader &images = platform::ImageLoader::shared();
    images.clearDisk();
    images.clearMemory();
    const bool imagesEmptied =
        !QFileInfo::exists(platform::ImageLoader::diskCachePath()) ||
        QDir(platform::ImageLoader::diskCachePath())
            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);

    const QString path = folderPath();
    QDir folder(path);
    if (folder.exists())
        folder.removeRecursively();
    // Made again in every case: a removal that failed half-way leaves it standing, a missing one
    // comes back, so the response cache always finds its folder.
    QDir().mkpath(path);
    const bool folderEmpty = folder.exists() && folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot |
                                                               QDir::Hidden | QDir::System);
    return imagesEmptied && folderEmpty;
}
