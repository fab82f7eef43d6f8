#include <gtest/gtest.h>

#include <QFile>
#include <QPainter>

#include "platform/ui/Image.h"

using platform::ui::Image;

namespace {

const char *const kIconFont =
    "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

class ImageNamedTest : public ::testing::Test
{
protected:
    void TearDown() override { Image::setNamedProvider({}); }
};

int pixelsOf(const QImage &image, const std::function<bool(const QColor &)> &match)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += match(image.pixelColor(x, y)) ? 1 : 0;
    return count;
}

} // namespace

// The app's provider answers names; answers are kept (one lookup per name), a missing name is asked
// again later, and a new provider starts from an empty cache.
TEST_F(ImageNamedTest, ProviderAnswersAndIsCached)
{
    QStringList asked;
    Image::setNamedProvider([&](const QString &name) {
        asked << name;
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return name == QStringLiteral("missing") ? QImage() : image;
    });
    EXPECT_FALSE(Image::named(QStringLiteral("icon")).isNull());
    EXPECT_FALSE(Image::named(QStringLiteral("icon")).isNull());
    EXPECT_TRUE(Image::named(QStringLiteral("missing")).isNull());
    EXPECT_TRUE(Image::named(QStringLiteral("missing")).isNull());
    EXPECT_EQ(asked, (QStringList{"icon", "missing", "missing"}));

    Image::setNamedProvider([](const QString &) { return QImage(); });
    EXPECT_TRUE(Image::named(QStringLiteral("icon")).isNull());
}

// Without a provider, names are read from the resources: an SVG is drawn at twice its size and keeps
// its size in points; unknown names give nothing.
TEST_F(ImageNamedTest, DefaultProviderReadsSvgFromResources)
{
    Q_INIT_RESOURCE(resources);
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/images/gallery_sample.svg")));
    const QImage image = Image::named(QStringLiteral("gallery_sample"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(Image::pointSize(image), QSizeF(120, 80));
    EXPECT_EQ(image.size(), QSize(240, 160));
    EXPECT_FALSE(Image::named(QStringLiteral("gallery_sample.svg")).isNull());
    EXPECT_TRUE(Image::named(QStringLiteral("no_such_image")).isNull());
}

// A glyph of the packaged icon font becomes an image of the asked size and colour; a font file that is
// not there, or a code point the font lacks, gives no image instead of a blank square.
TEST(ImageTest, IconFontGlyph)
{
    ASSERT_TRUE(QFile::exists(QString::fromLatin1(kIconFont)));
    const QImage arrow =
        Image::fromIconFontGlyph(QString::fromLatin1(kIconFont), 0xE5C4, 24, QColor(32, 194, 219));
    ASSERT_FALSE(arrow.isNull());
    EXPECT_EQ(Image::pointSize(arrow), QSizeF(24, 24));
    const int tinted = pixelsOf(arrow, [](const QColor &c) {
        return c.alpha() == 255 && c.red() == 32 && c.green() == 194 && c.blue() == 219;
    });
    EXPECT_GT(tinted, 100);
    EXPECT_TRUE(
        Image::fromIconFontGlyph(QStringLiteral("/nonexistent/font.ttf"), 0xE5C4, 24, Qt::black).isNull());
    EXPECT_TRUE(Image::fromIconFontGlyph(QString::fromLatin1(kIconFont), 0x4E2D, 24, Qt::black).isNull());
}

namespace {

struct GlyphFileCase
{
    const char *name;
    const char *file;
    // How the ink of its glyph compares with the same glyph of the regular face.
    bool moreInk;
};

void PrintTo(const GlyphFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class IconFontFileTest : public ::testing::TestWithParam<GlyphFileCase>
{
};

const char *const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

// The coverage of a glyph's drawing: its alpha summed over the pixels.
qint64 inkOf(const QImage &image)
{
    qint64 ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixelColor(x, y).alpha();
    return ink;
}

} // namespace

// A glyph is drawn from the very file named, even where other files of its family are installed: the
// icon font is installed as TrueType, WOFF and WOFF2, and asked for by family it came from the WOFF2
// file, unpacked on every start. Faces of one family that differ in weight show which file drew it.
TEST_P(IconFontFileTest, GlyphComesFromTheNamedFile)
{
    const QString regular = QString::fromLatin1(kDejaVuFolder) + QStringLiteral("DejaVuSans.ttf");
    const QString other = QString::fromLatin1(kDejaVuFolder) + QString::fromLatin1(GetParam().file);
    ASSERT_TRUE(QFile::exists(regular) && QFile::exists(other));
    const qint64 regularInk = inkOf(Image::fromIconFontGlyph(regular, U'W', 40, Qt::black));
    const qint64 otherInk = inkOf(Image::fromIconFontGlyph(other, U'W', 40, Qt::black));
    ASSERT_GT(regularInk, 0);
    if (GetParam().moreInk)
        EXPECT_GT(otherInk, regularInk * 5 / 4);
    else
        EXPECT_LT(otherInk, regularInk * 3 / 4);
}

INSTANTIATE_TEST_SUITE_P(Faces, IconFontFileTest,
                         ::testing::Values(GlyphFileCase{"bold", "DejaVuSans-Bold.ttf", true},
                                           GlyphFileCase{"extraLight", "DejaVuSans-ExtraLight.ttf", false}),
                         [](const ::testing::TestParamInfo<GlyphFileCase> &info) {
                             return std::string(info.param.name);
                         });

// A stretchable image keeps its caps and stretches only its middle: a chat bubble's corners keep
// their shape at any size.
TEST(ImageTest, StretchableKeepsCapsWhenDrawnLarger)
{
    QImage source(30, 10, QImage::Format_ARGB32);
    {
        QPainter painter(&source);
        painter.fillRect(0, 0, 10, 10, Qt::red);
        painter.fillRect(10, 0, 1, 10, Qt::green);
        painter.fillRect(11, 0, 19, 10, Qt::blue);
    }
    const QImage bubble = Image::stretchable(source, 10, 0);
    ASSERT_TRUE(Image::isResizable(bubble));
    QImage canvas(100, 10, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        Image::draw(painter, bubble, QRectF(0, 0, 100, 10));
    }
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(canvas.pixelColor(50, 5), QColor(Qt::green));
    EXPECT_EQ(canvas.pixelColor(90, 5), QColor(Qt::blue));
    EXPECT_EQ(canvas.pixelColor(75, 5), QColor(Qt::green));
}
