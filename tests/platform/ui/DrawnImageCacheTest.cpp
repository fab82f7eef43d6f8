#include <cstddef>
#include <cstring>
#include <functional>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/ui/DrawnImageCache.h"
#include "platform/ui/DrawnImageFileHeader.h"
#include "platform/ui/DrawnImageWriter.h"
#include "platform/ui/Image.h"

using platform::ui::DrawnImageCache;
using platform::ui::DrawnImageFileHeader;
using platform::ui::DrawnImageWriter;
using platform::ui::Image;

namespace {

const char *const kCachedIconFont =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";
const QString kDrawingKey = QStringLiteral("svg|:/images/p1.svg|scale 2");

// A picture with a different colour in each quarter, so that a shifted or swapped row shows.
QImage quarters()
{
    QImage image(40, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.fillRect(0, 0, 20, 15, Qt::red);
    painter.fillRect(20, 0, 20, 15, QColor(0, 128, 0, 128));
    painter.fillRect(0, 15, 20, 15, Qt::blue);
    painter.end();
    image.setDevicePixelRatio(2);
    return image;
}

QList<QFileInfo> keptFiles(const QString &folder)
{
    return QDir(folder).entryInfoList(QDir::Files);
}

// Rewrites the one file of the folder through `damage`.
void damageOnlyFile(const QString &folder, const std::function<void(QByteArray &)> &damage)
{
    const QList<QFileInfo> files = keptFiles(folder);
    ASSERT_EQ(files.size(), 1);
    QFile file(files.first().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    damage(bytes);
    file.resize(0);
    file.seek(0);
    file.write(bytes);
}

void setRatio(QByteArray &bytes, double ratio)
{
    std::memcpy(bytes.data() + offsetof(DrawnImageFileHeader, devicePixelRatio), &ratio, sizeof ratio);
}

// A width of 0x7f000000 or more, whatever the width was: the top byte of the number (this machine's
// order, as the cache writes it).
void setHugeWidth(QByteArray &bytes)
{
    qint32 width = 0;
    std::memcpy(&width, bytes.constData() + offsetof(DrawnImageFileHeader, width), sizeof width);
    width |= 0x7f000000;
    std::memcpy(bytes.data() + offsetof(DrawnImageFileHeader, width), &width, sizeof width);
}

struct CacheFileDamage
{
    const char *name;
    std::function<void(QByteArray &)> apply;
};

} // namespace

// A kept picture reads back with the same pixels, format and scale (its size in points); another key
// finds nothing, and a folder that does not exist yet is made by the first store.
TEST(DrawnImageCacheTest, KeepsAndFindsPicturesByKey)
{
    QTemporaryDir home;
    const DrawnImageCache cache(home.filePath(QStringLiteral("Caches/drawn")));
    EXPECT_TRUE(cache.find(kDrawingKey).isNull());
    const QImage picture = quarters();
    ASSERT_TRUE(cache.store(kDrawingKey, picture));

    const QImage found = cache.find(kDrawingKey);
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(found, picture);
    EXPECT_EQ(found.format(), picture.format());
    EXPECT_EQ(Image::pointSize(found), QSizeF(20, 15));
    EXPECT_TRUE(cache.find(kDrawingKey + QStringLiteral("x")).isNull());
    EXPECT_FALSE(cache.store(QStringLiteral("empty"), QImage()));
}

// A picture at a pixel ratio no screen has is not kept, so that no start reads it back: its size in
// points would be out of all proportion.
TEST(DrawnImageCacheTest, PictureAtARatioOfNoScreenIsNotKept)
{
    QTemporaryDir home;
    const DrawnImageCache cache(home.path());
    QImage picture = quarters();
    picture.setDevicePixelRatio(1e-3);
    EXPECT_FALSE(cache.store(kDrawingKey, picture));
    EXPECT_TRUE(keptFiles(home.path()).isEmpty());
    picture.setDevicePixelRatio(16);
    EXPECT_TRUE(cache.store(kDrawingKey, picture));
    EXPECT_EQ(Image::pointSize(cache.find(kDrawingKey)), QSizeF(2.5, 1.875));
}

// A picture found earlier stays as it was when the file under its key is replaced (a later store, as
// a redrawn picture or another instance of the app sharing the home does), and outlives its cache.
TEST(DrawnImageCacheTest, FoundPictureOutlivesAReplacedFile)
{
    QTemporaryDir home;
    QImage found;
    const QImage picture = quarters();
    {
        const DrawnImageCache cache(home.path());
        ASSERT_TRUE(cache.store(kDrawingKey, picture));
        found = cache.find(kDrawingKey);
        ASSERT_EQ(found, picture);
        QImage other = picture.copy();
        other.fill(Qt::yellow);
        ASSERT_TRUE(cache.store(kDrawingKey, other));
        EXPECT_EQ(cache.find(kDrawingKey), other);
    }
    EXPECT_EQ(found, picture);
    EXPECT_EQ(found.pixelColor(5, 5), QColor(Qt::red));
}

// The checksum a file keeps is pixelChecksum() of the bytes after its key: a pixel changed on disk
// with its checksum made right again reads back changed (the fuzz target completes checksums so), and
// the same change without the checksum is a miss.
TEST(DrawnImageCacheTest, FileKeepsThePixelChecksum)
{
    QTemporaryDir home;
    const DrawnImageCache cache(home.path());
    ASSERT_TRUE(cache.store(kDrawingKey, quarters()));
    constexpr qsizetype kChecksumAt = 40;
    constexpr qsizetype kPixelsAt = 48 + 32; // the header, then the key padded to 16 bytes
    ASSERT_EQ(kDrawingKey.toUtf8().size(), 27);

    damageOnlyFile(home.path(), [](QByteArray &bytes) { bytes[kPixelsAt + 2] = char(0x40); });
    EXPECT_TRUE(cache.find(kDrawingKey).isNull());
    damageOnlyFile(home.path(), [](QByteArray &bytes) {
        const quint64 checksum = DrawnImageCache::pixelChecksum(
            reinterpret_cast<const uchar *>(bytes.constData()) + kPixelsAt, bytes.size() - kPixelsAt);
        std::memcpy(bytes.data() + kChecksumAt, &checksum, sizeof checksum);
    });
    const QImage found = cache.find(kDrawingKey);
    ASSERT_FALSE(found.isNull());
    EXPECT_EQ(qRed(found.pixel(0, 0)), 0x40);
    EXPECT_EQ(found.pixel(39, 29), quarters().pixel(39, 29));
}

class DrawnImageCacheDamageTest : public ::testing::TestWithParam<CacheFileDamage>
{
};

// A file that was cut short, changed on disk or written for another key or another layout is not
// trusted: it is a miss, and the next store puts a good file in its place.
TEST_P(DrawnImageCacheDamageTest, DamagedFileIsAMissAndIsRewritten)
{
    QTemporaryDir home;
    const DrawnImageCache cache(home.path());
    const QImage picture = quarters();
    ASSERT_TRUE(cache.store(kDrawingKey, picture));
    damageOnlyFile(home.path(), GetParam().apply);

    EXPECT_TRUE(cache.find(kDrawingKey).isNull());
    ASSERT_TRUE(cache.store(kDrawingKey, picture));
    EXPECT_EQ(cache.find(kDrawingKey), picture);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DrawnImageCacheDamageTest,
    ::testing::Values(
        CacheFileDamage{"Empty", [](QByteArray &bytes) { bytes.clear(); }},
        CacheFileDamage{"CutInTheHeader",
                        [](QByteArray &bytes) { bytes.truncate(sizeof(DrawnImageFileHeader) - 1); }},
        CacheFileDamage{"CutInThePixels", [](QByteArray &bytes) { bytes.chop(7); }},
        CacheFileDamage{"LongerThanItsPixels", [](QByteArray &bytes) { bytes.append(16, '\0'); }},
        CacheFileDamage{"PixelChanged", [](QByteArray &bytes) { bytes[bytes.size() - 100] ^= 0x10; }},
        CacheFileDamage{"WrongMagic", [](QByteArray &bytes) { bytes[0] = 'X'; }},
        CacheFileDamage{"OtherVersion",
                        [](QByteArray &bytes) {
                            const qsizetype at = offsetof(DrawnImageFileHeader, version);
                            bytes[at] = char(bytes[at] + 1);
                        }},
        // Same length, another key: what a clash of file names would look like.
        CacheFileDamage{"OtherKey", [](QByteArray &bytes) { bytes[bytes.indexOf("p1.svg")] = 'q'; }},
        // A header that claims a huge picture must not get as far as allocating it.
        CacheFileDamage{"HugeWidth", setHugeWidth},
        // A pixel ratio near 0 (the header the fuzz target found) or of no screen would give the
        // picture an infinite or absurd size in points.
        CacheFileDamage{"RatioNearZero", [](QByteArray &bytes) { setRatio(bytes, 1.8e-319); }},
        CacheFileDamage{"RatioOfNoScreen", [](QByteArray &bytes) { setRatio(bytes, 1e6); }}),
    [](const ::testing::TestParamInfo<CacheFileDamage> &info) { return std::string(info.param.name); });

class ImageDrawingCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { Image::setDrawingCacheFolder(m_home.filePath(QStringLiteral("drawn"))); }
    void TearDown() override
    {
        Image::setDrawingCacheFolder(QString());
        Image::setShippedDrawingsFolder(QString());
        Image::setRenderScale(2);
    }

    QString writeSvg(const QString &name, const QString &fill, qreal opacity = 1)
    {
        const QString path = m_home.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"8\">"
                                  "<rect width=\"10\" height=\"8\" fill=\"%1\" fill-opacity=\"%2\"/></svg>")
                       .arg(fill)
                       .arg(opacity)
                       .toUtf8());
        return path;
    }

    QTemporaryDir m_home;
};

// A drawing read back on a later call is the one drawn without the folder; an SVG rewritten under the
// same path is drawn anew, not answered with the picture kept for its old content.
TEST_F(ImageDrawingCacheTest, SvgIsKeptUntilItsContentChanges)
{
    const QString path = writeSvg(QStringLiteral("box.svg"), QStringLiteral("#ff0000"));
    const QImage drawn = Image::fromSvg(path);
    ASSERT_FALSE(drawn.isNull());
    DrawnImageWriter::shared().waitForWrites();
    EXPECT_EQ(keptFiles(m_home.filePath(QStringLiteral("drawn"))).size(), 1);
    const QImage kept = Image::fromSvg(path);
    EXPECT_EQ(kept, drawn);
    EXPECT_EQ(Image::pointSize(kept), QSizeF(10, 8));

    writeSvg(QStringLiteral("box.svg"), QStringLiteral("#0000ff"));
    EXPECT_EQ(Image::fromSvg(path).pixelColor(5, 5), QColor(Qt::blue));
}

// A drawing with no see-through pixel is kept without alpha, so that it is copied to the screen
// rather than blended; one with any see-through pixel keeps its alpha, read back from the folder too.
TEST_F(ImageDrawingCacheTest, OnlyOpaqueDrawingsDropTheirAlpha)
{
    const QString opaque = writeSvg(QStringLiteral("opaque.svg"), QStringLiteral("#ff0000"));
    const QString seeThrough = writeSvg(QStringLiteral("see-through.svg"), QStringLiteral("#ff0000"), 0.5);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "drawn" : "read back");
        const QImage full = Image::fromSvg(opaque);
        EXPECT_FALSE(full.hasAlphaChannel());
        EXPECT_EQ(full.pixelColor(3, 3), QColor(Qt::red));
        const QImage half = Image::fromSvg(seeThrough);
        EXPECT_TRUE(half.hasAlphaChannel());
        EXPECT_NEAR(half.pixelColor(3, 3).alpha(), 128, 1);
        DrawnImageWriter::shared().waitForWrites();
    }
}

// The scale is part of what a drawing depends on: after a change of scale the picture has the new
// scale's pixels, not the ones kept at the old scale.
TEST_F(ImageDrawingCacheTest, ScaleChangeDrawsAgain)
{
    const QString path = writeSvg(QStringLiteral("box.svg"), QStringLiteral("#ff0000"));
    EXPECT_EQ(Image::fromSvg(path).size(), QSize(20, 16));
    Image::setRenderScale(1);
    EXPECT_EQ(Image::fromSvg(path).size(), QSize(10, 8));
    Image::setRenderScale(3);
    const QImage glyph = Image::fromIconFontGlyph(QString::fromLatin1(kCachedIconFont), 0xE5C4, 24, Qt::red);
    Image::setRenderScale(1);
    EXPECT_EQ(Image::fromIconFontGlyph(QString::fromLatin1(kCachedIconFont), 0xE5C4, 24, Qt::red).size(),
              QSize(24, 24));
    EXPECT_EQ(glyph.size(), QSize(72, 72));
}

// A drawing started ahead on a worker thread is what the first call for its path answers, and it is
// kept in the folder as a drawing made on the asking thread is; the next call reads it from there.
TEST_F(ImageDrawingCacheTest, APreparedDrawingIsTakenOnceAndKept)
{
    const QString path = writeSvg(QStringLiteral("box.svg"), QStringLiteral("#ff0000"));
    const int taken = Image::preparedDrawingsTaken();
    Image::prepareSvg(path);
    const QImage prepared = Image::fromSvg(path);
    EXPECT_EQ(Image::preparedDrawingsTaken(), taken + 1);
    EXPECT_EQ(prepared.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(Image::pointSize(prepared), QSizeF(10, 8));
    DrawnImageWriter::shared().waitForWrites();
    EXPECT_EQ(keptFiles(m_home.filePath(QStringLiteral("drawn"))).size(), 1);
    EXPECT_EQ(Image::fromSvg(path), prepared);
    EXPECT_EQ(Image::preparedDrawingsTaken(), taken + 1);
}

struct StaleDrawingCase
{
    const char *name;
    std::function<void(const std::function<void(const QString &)> &rewrite)> change;
    QColor colour;
    QSize pixels;
};

void PrintTo(const StaleDrawingCase &c, std::ostream *os)
{
    *os << c.name;
}

class PreparedDrawingChangeTest : public ImageDrawingCacheTest,
                                  public ::testing::WithParamInterface<StaleDrawingCase>
{
};

// What changes between the start of a drawing and the call for it makes the call draw anew: the file's
// content, or the scale.
TEST_P(PreparedDrawingChangeTest, AStaleDrawingIsNotTaken)
{
    const StaleDrawingCase &c = GetParam();
    const QString path = writeSvg(QStringLiteral("box.svg"), QStringLiteral("#ff0000"));
    const int taken = Image::preparedDrawingsTaken();
    Image::prepareSvg(path);
    c.change([&](const QString &fill) { writeSvg(QStringLiteral("box.svg"), fill); });
    const QImage image = Image::fromSvg(path);
    EXPECT_EQ(Image::preparedDrawingsTaken(), taken);
    EXPECT_EQ(image.pixelColor(2, 2), c.colour);
    EXPECT_EQ(image.size(), c.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PreparedDrawingChangeTest,
    ::testing::Values(StaleDrawingCase{"Content",
                                       [](const auto &rewrite) { rewrite(QStringLiteral("#0000ff")); },
                                       QColor(Qt::blue), QSize(20, 16)},
                      StaleDrawingCase{"Scale", [](const auto &) { Image::setRenderScale(1); },
                                       QColor(Qt::red), QSize(10, 8)}),
    [](const ::testing::TestParamInfo<StaleDrawingCase> &info) { return std::string(info.param.name); });

// Glyphs are kept per code point, size and colour: the same glyph in another colour is drawn in
// that colour, and a kept glyph reads back as drawn.
TEST_F(ImageDrawingCacheTest, GlyphsAreKeptPerColour)
{
    const QString font = QString::fromLatin1(kCachedIconFont);
    ASSERT_TRUE(QFile::exists(font));
    const QImage red = Image::fromIconFontGlyph(font, 0xE5C4, 24, Qt::red);
    ASSERT_FALSE(red.isNull());
    DrawnImageWriter::shared().waitForWrites();
    EXPECT_EQ(Image::fromIconFontGlyph(font, 0xE5C4, 24, Qt::red), red);
    const QImage blue = Image::fromIconFontGlyph(font, 0xE5C4, 24, Qt::blue);
    int bluePixels = 0;
    for (int y = 0; y < blue.height(); ++y)
        for (int x = 0; x < blue.width(); ++x)
            bluePixels += blue.pixelColor(x, y) == QColor(Qt::blue) ? 1 : 0;
    EXPECT_GT(bluePixels, 100);
    DrawnImageWriter::shared().waitForWrites();
    EXPECT_EQ(keptFiles(m_home.filePath(QStringLiteral("drawn"))).size(), 2);
    // A glyph the font lacks stays missing, with or without the folder.
    EXPECT_TRUE(Image::fromIconFontGlyph(font, 0x4E2D, 24, Qt::black).isNull());
}

namespace {

enum class AfterShipping { Nothing, PreparedAhead, ContentChanged, ScaleChanged, FileDamaged, FileMissing };

struct ShippedDrawingCase
{
    const char *name;
    AfterShipping change;
    bool fromShippedFolder; // else drawn, and kept in the home
    QColor drawnColour;
    QSize pixels;
};

void PrintTo(const ShippedDrawingCase &c, std::ostream *os)
{
    *os << c.name;
}

// Sets the first pixel of the one drawing in `folder` to opaque green and makes its checksum right
// again: a picture read from there tells itself from one drawn.
void markOnlyDrawing(const QString &folder)
{
    damageOnlyFile(folder, [](QByteArray &bytes) {
        constexpr qsizetype kKeyBytesAt = 12;
        constexpr qsizetype kChecksumAt = 40;
        constexpr qsizetype kHeaderBytes = 48;
        quint32 keyBytes = 0;
        std::memcpy(&keyBytes, bytes.constData() + kKeyBytesAt, sizeof keyBytes);
        const qsizetype pixelsAt = kHeaderBytes + (qsizetype(keyBytes) + 15) / 16 * 16;
        const QRgb green = qRgb(0, 255, 0);
        std::memcpy(bytes.data() + pixelsAt, &green, sizeof green);
        const quint64 checksum = DrawnImageCache::pixelChecksum(
            reinterpret_cast<const uchar *>(bytes.constData()) + pixelsAt, bytes.size() - pixelsAt);
        std::memcpy(bytes.data() + kChecksumAt, &checksum, sizeof checksum);
    });
}

QByteArray contentOfOnlyFile(const QString &folder)
{
    const QList<QFileInfo> files = keptFiles(folder);
    QFile file(files.value(0).filePath());
    return files.size() == 1 && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class ShippedDrawingsTest : public ImageDrawingCacheTest
{
protected:
    QString shippedFolder() const { return m_home.filePath(QStringLiteral("shipped")); }
    QString keptFolder() const { return m_home.filePath(QStringLiteral("drawn")); }

    // Draws what `draw` draws into the shipped folder, as the build does, and marks it; then looks
    // there as the app does, keeping its own drawings in the home.
    void ship(const std::function<QImage()> &draw)
    {
        Image::setDrawingCacheFolder(shippedFolder());
        ASSERT_FALSE(draw().isNull());
        DrawnImageWriter::shared().waitForWrites();
        markOnlyDrawing(shippedFolder());
        Image::setDrawingCacheFolder(keptFolder());
        Image::setShippedDrawingsFolder(shippedFolder());
    }
};

class ShippedDrawingTest : public ShippedDrawingsTest,
                           public ::testing::WithParamInterface<ShippedDrawingCase>
{
};

// A picture drawn with the build is read from the shipped folder only when it is the very drawing
// asked for: after a change of the SVG's content or of the scale, or when the shipped file is damaged
// or gone, the picture is drawn (and kept in the home) instead. The shipped folder is never written.
TEST_P(ShippedDrawingTest, ShippedPictureIsReadOnlyForItsOwnKey)
{
    const ShippedDrawingCase &c = GetParam();
    const QString path = writeSvg(QStringLiteral("box.svg"), QStringLiteral("#ff0000"));
    ship([&] { return Image::fromSvg(path); });
    const int taken = Image::preparedDrawingsTaken();
    switch (c.change) {
    case AfterShipping::Nothing:
        break;
    case AfterShipping::PreparedAhead:
        Image::prepareSvg(path);
        break;
    case AfterShipping::ContentChanged:
        writeSvg(QStringLiteral("box.svg"), QStringLiteral("#0000ff"));
        break;
    case AfterShipping::ScaleChanged:
        Image::setRenderScale(1);
        break;
    case AfterShipping::FileDamaged:
        damageOnlyFile(shippedFolder(), [](QByteArray &bytes) { bytes[bytes.size() - 9] ^= 0x10; });
        break;
    case AfterShipping::FileMissing:
        ASSERT_TRUE(QFile::remove(keptFiles(shippedFolder()).value(0).filePath()));
        break;
    }
    const QByteArray shipped = contentOfOnlyFile(shippedFolder());

    const QImage image = Image::fromSvg(path);
    DrawnImageWriter::shared().waitForWrites();
    EXPECT_EQ(image.size(), c.pixels);
    EXPECT_EQ(image.pixelColor(0, 0), c.fromShippedFolder ? QColor(Qt::green) : c.drawnColour);
    EXPECT_EQ(image.pixelColor(5, 5), c.drawnColour);
    EXPECT_EQ(keptFiles(keptFolder()).size(), c.fromShippedFolder ? 0 : 1);
    EXPECT_EQ(contentOfOnlyFile(shippedFolder()), shipped);
    EXPECT_EQ(Image::preparedDrawingsTaken(), taken + (c.change == AfterShipping::PreparedAhead ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ShippedDrawingTest,
    ::testing::Values(
        ShippedDrawingCase{"Unchanged", AfterShipping::Nothing, true, QColor(Qt::red), QSize(20, 16)},
        ShippedDrawingCase{"PreparedAhead", AfterShipping::PreparedAhead, true, QColor(Qt::red),
                           QSize(20, 16)},
        ShippedDrawingCase{"ContentChanged", AfterShipping::ContentChanged, false, QColor(Qt::blue),
                           QSize(20, 16)},
        ShippedDrawingCase{"ScaleChanged", AfterShipping::ScaleChanged, false, QColor(Qt::red), QSize(10, 8)},
        ShippedDrawingCase{"FileDamaged", AfterShipping::FileDamaged, false, QColor(Qt::red), QSize(20, 16)},
        ShippedDrawingCase{"FileMissing", AfterShipping::FileMissing, false, QColor(Qt::red), QSize(20, 16)}),
    [](const ::testing::TestParamInfo<ShippedDrawingCase> &info) { return std::string(info.param.name); });

// A glyph drawn with the build is read from the shipped folder without loading the font; the same
// glyph in another colour is drawn.
TEST_F(ShippedDrawingsTest, ShippedGlyphIsReadAndAnotherColourIsDrawn)
{
    const QString font = QString::fromLatin1(kCachedIconFont);
    ASSERT_TRUE(QFile::exists(font));
    ship([&] { return Image::fromIconFontGlyph(font, 0xE5C4, 24, Qt::red); });
    EXPECT_EQ(Image::fromIconFontGlyph(font, 0xE5C4, 24, Qt::red).pixelColor(0, 0), QColor(Qt::green));
    const QImage blue = Image::fromIconFontGlyph(font, 0xE5C4, 24, Qt::blue);
    EXPECT_NE(blue.pixelColor(0, 0), QColor(Qt::green));
    DrawnImageWriter::shared().waitForWrites();
    EXPECT_EQ(keptFiles(keptFolder()).size(), 1);
}
