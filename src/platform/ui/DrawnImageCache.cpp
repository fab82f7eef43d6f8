#include "platform/ui/DrawnImageCache.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <type_traits>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/SafeSave.h"
#include "platform/ui/DrawnImageFileHeader.h"

namespace platform::ui {

namespace {
constexpr char kMagic[8] = {'Q', 'D', 'R', 'A', 'W', 'N', '\0', '\1'};
constexpr quint32 kVersion = 2;
constexpr qsizetype kPixelAlignment = 16;
// Bounds for what a file may claim, so that a damaged header cannot ask for a huge allocation.
constexpr qint32 kLargestSide = 8192;
constexpr quint32 kLongestKey = 4096;
// A picture's size in points is its pixels over its ratio: a ratio no screen has would make it out of
// all proportion (infinite, for a ratio near 0).
constexpr double kSmallestRatio = 1.0 / 16;
constexpr double kLargestRatio = 16;

using Header = platform::ui::DrawnImageFileHeader;
static_assert(sizeof(Header) % kPixelAlignment == 0);

qsizetype paddedKeySize(qsizetype keyBytes)
{
    return (keyBytes + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;
}

// A mix over the pixels in four independent lanes, so that the processor overlaps them: fast enough
// to run on every start, and any flipped or shifted byte changes it.
quint64 checksumOf(const uchar *data, qsizetype size)
{
    constexpr quint64 kPrime = 0x100000001b3ULL;
    quint64 lanes[4] = {0x9e3779b97f4a7c15ULL ^ quint64(size), 0xc2b2ae3d27d4eb4fULL, 0x165667b19e3779f9ULL,
                        0x27d4eb2f165667c5ULL};
    qsizetype i = 0;
    for (; i + 32 <= size; i += 32) {
        for (int lane = 0; lane < 4; ++lane) {
            quint64 word;
            std::memcpy(&word, data + i + 8 * lane, 8);
            lanes[lane] = (lanes[lane] ^ word) * kPrime;
            lanes[lane] ^= lanes[lane] >> 29;
        }
    }
    quint64 hash = lanes[0];
    for (int lane = 1; lane < 4; ++lane)
        hash = ((hash ^ lanes[lane]) * kPrime) ^ (hash >> 31);
    for (; i < size; ++i)
        hash = (hash ^ data[i]) * kPrime;
    return hash;
}

bool isScreenRatio(double ratio)
{
    return std::isfinite(ratio) && ratio >= kSmallestRatio && ratio <= kLargestRatio;
}

bool isStorableFormat(QImage::Format format)
{
    // Formats with a colour table would need the table too; the drawings are never indexed.
    return format > QImage::Format_Indexed8 && format < QImage::NImageFormats;
}

// A read-only mapping of a whole file; unmapped when the last image over it goes.
struct Mapping
{
    void *address = MAP_FAILED;
    size_t length = 0;

    static void release(void *info)
    {
        auto *mapping = static_cast<Mapping *>(info);
        munmap(mapping->address, mapping->length);
        delete mapping;
    }
};

std::unique_ptr<Mapping> mapWholeFile(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status
    {
    };
    auto mapping = std::make_unique<Mapping>();
    if (fstat(fd, &status) == 0 && status.st_size >= qint64(sizeof(Header))) {
        mapping->length = size_t(status.st_size);
        mapping->address = mmap(nullptr, mapping->length, PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (mapping->address == MAP_FAILED)
        return nullptr;
    return mapping;
}
} // namespace

DrawnImageCache::DrawnImageCache(QString folder) : m_folder(std::move(folder)) {}

quint64 DrawnImageCache::pixelChecksum(const uchar *data, qsizetype size)
{
    return checksumOf(data, size);
}

QString DrawnImageCache::fileFor(const QString &key) const
{
    const QByteArray digest = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_folder + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".drawn");
}

// The pixels are not copied: the image lies over a mapping of the file, which costs no reading and no
// memory of the process's own. A store replaces the file by renaming a new one over it, so a mapping
// keeps the old pixels for as long as an image uses them.
QImage DrawnImageCache::find(const QString &key) const
{
    std::unique_ptr<Mapping> mapping = mapWholeFile(fileFor(key));
    if (!mapping)
        return QImage();
    const auto *bytes = static_cast<const uchar *>(mapping->address);
    Header header;
    std::memcpy(&header, bytes, sizeof header);
    if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 || header.version != kVersion)
        return QImage();
    const QByteArray keyBytes = key.toUtf8();
    if (header.keyBytes != quint32(keyBytes.size()) || header.keyBytes > kLongestKey)
        return QImage();
    const qsizetype pixelsAt = qsizetype(sizeof header) + paddedKeySize(keyBytes.size());
    if (mapping->length < size_t(pixelsAt) ||
        std::memcmp(bytes + sizeof header, keyBytes.constData(), size_t(keyBytes.size())) != 0)
        return QImage();
    const auto format = QImage::Format(header.format);
    if (header.width <= 0 || header.height <= 0 || header.width > kLargestSide ||
        header.height > kLargestSide || header.format >= quint32(QImage::NImageFormats) ||
        !isStorableFormat(format) || !isScreenRatio(header.devicePixelRatio))
        return QImage();
    // The rows as QImage would lay them out itself for this size and format.
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    const qsizetype bytesPerLine = (qsizetype(header.width) * depth + 31) / 32 * 4;
    if (depth <= 0 || quint32(bytesPerLine) != header.bytesPerLine)
        return QImage();
    const qsizetype pixels = bytesPerLine * header.height;
    if (mapping->length != size_t(pixelsAt + pixels))
        return QImage();
    if (checksumOf(bytes + pixelsAt, pixels) != header.checksum)
        return QImage();
    Mapping *kept = mapping.release();
    QImage image(bytes + pixelsAt, header.width, header.height, bytesPerLine, format, &Mapping::release,
                 kept);
    if (image.isNull()) {
        Mapping::release(kept);
        return QImage();
    }
    image.setDevicePixelRatio(header.devicePixelRatio);
    return image;
}

bool DrawnImageCache::store(const QString &key, const QImage &image) const
{
    const QByteArray keyBytes = key.toUtf8();
    if (image.isNull() || !isStorableFormat(image.format()) || keyBytes.size() > qsizetype(kLongestKey) ||
        image.width() > kLargestSide || image.height() > kLargestSide ||
        !isScreenRatio(image.devicePixelRatio()))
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

    // Written aside and renamed over the old file: never changed in place, as a reader may have it
    // mapped.
    SafeSave file(fileFor(key), AppHome::kUserOnlyFile);
    const QByteArray padding(paddedKeySize(keyBytes.size()) - keyBytes.size(), '\0');
    const auto pixels = reinterpret_cast<const char *>(image.constBits());
    file.append(QByteArrayView(reinterpret_cast<const char *>(&header), sizeof header));
    file.append(keyBytes);
    file.append(padding);
    file.append(QByteArrayView(pixels, image.sizeInBytes()));
    return file.finish().saved();
}

} // namespace platform::ui
