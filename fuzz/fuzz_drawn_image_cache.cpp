// Drawing-cache files as a later start finds them on disk: the input is the file kept under one key.
// It is read as it is, and again with its checksum made right (the harness completes it over the
// bytes the file's header puts after the key), so that mutated headers and pixels get past the
// checksum to the checks behind it. A picture the cache answers is read whole and measured in points,
// as the views that show it do.
#include "FuzzMain.h"

#include <cstring>

#include <QFile>
#include <QTemporaryDir>

#include "platform/ui/DrawnImageCache.h"
#include "platform/ui/Image.h"

namespace {
// Where the file's header keeps the key's length and the pixels' checksum, and how long it is.
constexpr qsizetype kKeyBytesAt = 12;
constexpr qsizetype kChecksumAt = 40;
constexpr qsizetype kHeaderBytes = 48;
constexpr qsizetype kPixelAlignment = 16;

const QString &drawingKey()
{
    static const QString key = QStringLiteral("glyph|icons.ttf|e88a|24|#ff20c2db|scale 2");
    return key;
}

QByteArray withChecksumMadeRight(QByteArray file)
{
    if (file.size() < kHeaderBytes)
        return file;
    quint32 keyBytes = 0;
    std::memcpy(&keyBytes, file.constData() + kKeyBytesAt, sizeof keyBytes);
    const qint64 pixelsAt =
        kHeaderBytes + (qint64(keyBytes) + kPixelAlignment - 1) / kPixelAlignment * kPixelAlignment;
    if (pixelsAt > file.size())
        return file;
    const quint64 checksum = platform::ui::DrawnImageCache::pixelChecksum(
        reinterpret_cast<const uchar *>(file.constData()) + pixelsAt, file.size() - pixelsAt);
    std::memcpy(file.data() + kChecksumAt, &checksum, sizeof checksum);
    return file;
}

void readBack(const platform::ui::DrawnImageCache &cache, const QByteArray &file)
{
    {
        QFile kept(cache.fileFor(drawingKey()));
        if (!kept.open(QIODevice::WriteOnly | QIODevice::Truncate) || kept.write(file) != file.size())
            abort();
    }
    const QImage image = cache.find(drawingKey());
    if (image.isNull())
        return;
    // Every pixel is read, as drawing the picture reads it.
    const QImage converted = image.convertToFormat(QImage::Format_ARGB32);
    if (converted.size() != image.size())
        abort();
    const QSize points = platform::ui::Image::pointSize(image).toSize();
    if (points.width() < 0 || points.height() < 0)
        abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir folder;
    static const platform::ui::DrawnImageCache cache(folder.path());
    const QByteArray file = fuzz::bytes(data, size);
    readBack(cache, file);
    readBack(cache, withChecksumMadeRight(file));
    return 0;
}
