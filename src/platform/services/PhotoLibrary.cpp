/*
 * Holds the process-wide photo library, created on first use, and converts between album file
 * paths and reference URLs. A URL carries the whole path and the extension in its query, so both
 * can be read back from it without asking the library. filePathOf and extensionOf therefore depend
 * on the exact query that referenceUrl builds.
 */
#include "platform/services/PhotoLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include "platform/foundation/AppHome.h"
#include "platform/services/LocalPhotoLibrary.h"

namespace platform {

namespace {

constexpr const char *kPhotoLibraryPathKey = "path";
constexpr const char *kPhotoLibraryExtKey = "ext";

std::unique_ptr<PhotoLibrary> &photoLibrarySlot()
{
    static std::unique_ptr<PhotoLibrary> library;
    return library;
}

} // namespace

std::unique_ptr<QIODevice> PhotoLibrary::Asset::open() const
{
    auto file = std::make_unique<QFile>(filePath);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

PhotoLibrary &PhotoLibrary::instance()
{
    if (!photoLibrarySlot())
        photoLibrarySlot() = std::make_unique<LocalPhotoLibrary>();
    return *photoLibrarySlot();
}

void PhotoLibrary::setInstance(std::unique_ptr<PhotoLibrary> library)
{
    photoLibrarySlot() = std::move(library);
}

QUrl PhotoLibrary::referenceUrl(const QString &filePath)
{
    const QFileInfo info(filePath);
    // Only the part after the last dot counts; a name without a dot gives an empty extension.
    const QString ext = info.suffix().toUpper();
    // The path is percent-encoded whole ("=" and "&" included), so the URL's last "=" is the one
    // before the extension.
    const QByteArray query = QByteArray(kPhotoLibraryPathKey) + '=' +
                             QUrl::toPercentEncoding(info.absoluteFilePath()) + '&' + kPhotoLibraryExtKey +
                             '=' + QUrl::toPercentEncoding(ext);
    // For the absolute path /a/b=c.mov the query is path=%2Fa%2Fb%3Dc.mov&ext=MOV.
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    url.setHost(QStringLiteral("asset"));
    url.setPath(QStringLiteral("/asset.") + ext);
    // The text is already percent-encoded, so strict mode takes it without trying to repair it.
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QString PhotoLibrary::filePathOf(const QUrl &url)
{
    if (url.scheme() != QLatin1String(kScheme))
        return {};
    // Full decoding turns %2F and %3D back into the characters of the path; a URL without the key
    // yields an empty string.
    return QUrlQuery(url).queryItemValue(QLatin1String(kPhotoLibraryPathKey), QUrl::FullyDecoded);
}

QString PhotoLibrary::extensionOf(const QUrl &url)
{
    // The encoded form keeps an "=" inside the path as %3D, so the search finds the one before the
    // extension. A URL with no "=" comes back as its whole text.
    const QString text = url.toString(QUrl::FullyEncoded);
    const qsizetype at = text.lastIndexOf(QLatin1Char('='));
    return at < 0 ? text : QUrl::fromPercentEncoding(text.mid(at + 1).toUtf8());
}

QString PhotoLibrary::albumPath()
{
    return AppHome::documentsPath() + QLatin1Char('/') + QLatin1String(kAlbumFolderName);
}

} // namespace platform
