#include "platform/ui/DrawnImageCache.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>

#include "platform/foundation/AppHome.h"

namespace platform::ui {

namespace {
// The file: this header, the key in UTF-8, then the pixel rows as QImage holds them. It is written and
// read by the same machine, so the numbers are in its own byte order; a file from elsewhere fails the
// magic or the checksum and is drawn again.
constexpr char kMagic[8] = {'Q', 'D', 'R', 'A', 'W', 'N', '\0', '\1'};
constexpr quint32 kVersion = 1;
// Bounds for what a file may claim, so that a damaged header cannot ask for a huge allocation.
constexpr qint32 kLargestSide = 8192;
constexpr quint32 kLongestKey = 4096;

struct Header
{
    char magic[8];
    quint32 version;
    quint32 keyBytes;
    qint32 width;
    qint32 height;
    quint32 format;
    quint32 bytesPerLine;
    double devicePixelRatio;
    quint64 checksum;
};
static_assert(std::is_trivially_copyable_v<Header>);

// A word-at-a-time mix over the pixels: fast enough to run on every start, and any flipped or
// shifted byte changes it.
quint64 checksumOf(const uchar *data, qsizetype size)
{
    quint64 hash = 0x9e3779b97f4a7c15ULL ^ quint64(size);
    qsizetype i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        hash = (hash ^ word) * 0x100000001b3ULL;
        hash ^= hash >> 29;
    }
    for (; i < size; ++i)
        hash = (hash ^ data[i]) * 0x100000001b3ULL;
    return hash;
}

bool isStorableFormat(QImage::Format format)
{
    // Formats with a colour table would need the table too; the drawings are never indexed.
    return format > QImage::Format_Indexed8 && format < QImage::NImageFormats;
}
} // namespace

DrawnImageCache::DrawnImageCache(QString folder) : m_folder(std::move(folder)) {}

QString DrawnImageCache::fileFor(const QString &key) const
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".drawn");
}

QImage DrawnImageCache::find(const QString &key) const
{
    QFile file(fileFor(key));
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    Header header;
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header))
        return QImage();
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion)
        return QImage();
    const QByteArray keyBytes = key.toUtf8();
    if (header.keyBytes != quint32(keyBytes.size()) || header.keyBytes > kLongestKey)
        return QImage();
    if (file.read(keyBytes.size()) != keyBytes)
        return QImage();
    const auto format = QImage::Format(header.format);
    if (header.width <= 0 || header.height <= 0 || header.width > kLargestSide ||
        header.height > kLargestSide || header.format >= quint32(QImage::NImageFormats) ||
        !isStorableFormat(format) || !std::isfinite(header.devicePixelRatio) || header.devicePixelRatio <= 0)
        return QImage();
    QImage image(header.width, header.height, format);
    if (image.isNull() || quint32(image.bytesPerLine()) != header.bytesPerLine)
        return QImage();
    const qint64 pixels = image.sizeInBytes();
    if (file.size() != qint64(sizeof header) + keyBytes.size() + pixels)
        return QImage();
    if (file.read(reinterpret_cast<char *>(image.bits()), pixels) != pixels)
        return QImage();
    if (checksumOf(image.constBits(), pixels) != header.checksum)
        return QImage();
    image.setDevicePixelRatio(header.devicePixelRatio);
    return image;
}

bool DrawnImageCache::store(const QString &key, const QImage &image) const
{
    const QByteArray keyBytes = key.toUtf8();
    if (image.isNull() || !isStorableFormat(image.format()) || keyBytes.size() > qsizetype(kLongestKey) ||
        image.width() > kLargestSide || image.height() > kLargestSide)
        return false;
    if (!AppHome::makeUserOnlyPath(m_folder))
        return false;
    Header header;
    std::memcpy(header.magic, kMagic, sizeof kMagic);
    header.version = kVersion;
    header.keyBytes = quint32(keyBytes.size());
    header.width = image.width();
    header.height = image.height();
    header.format = quint32(image.format());
    header.bytesPerLine = quint32(image.bytesPerLine());
    header.devicePixelRatio = image.devicePixelRatio();
    header.checksum = checksumOf(image.constBits(), image.sizeInBytes());

    QSaveFile file(fileFor(key));
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(AppHome::kUserOnlyFile))
        return false;
    const auto pixels = reinterpret_cast<const char *>(image.constBits());
    if (file.write(reinterpret_cast<const char *>(&header), sizeof header) != qint64(sizeof header) ||
        file.write(keyBytes) != keyBytes.size() ||
        file.write(pixels, image.sizeInBytes()) != image.sizeInBytes()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace platform::ui
