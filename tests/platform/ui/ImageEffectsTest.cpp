#include <gtest/gtest.h>

#include <QPainter>

#include "platform/ui/ImageEffects.h"

using platform::ui::ImageEffects;

namespace {

QImage filled(const QColor &color, int width = 40, int height = 20)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Left half black, right half white: the edge a blur must soften.
QImage halves()
{
    QImage image = filled(Qt::white);
    QPainter painter(&image);
    painter.fillRect(0, 0, image.width() / 2, image.height(), Qt::black);
    return image;
}

struct PixelCase
{
    const char *name;
    QColor source;
    qreal radius;
    QColor tint;
    qreal saturation;
    QColor expected; // every pixel of a one-colour picture, within 1 per channel
};

void PrintTo(const PixelCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImageEffectsPixelTest : public ::testing::TestWithParam<PixelCase>
{
};

} // namespace

// A one-colour picture shows what the colour steps do without the blur in the way: the tint is laid
// over with its own alpha (a tint painted opaque, or under the picture, gives other values), the
// saturation factor moves the colour towards its grey, and a blur of a flat picture changes nothing
// (a box pass that divides by the wrong count or loses the edges darkens it).
TEST_P(ImageEffectsPixelTest, EveryPixelHasTheExpectedColour)
{
    const PixelCase &c = GetParam();
    const QImage result = ImageEffects::applyBlur(filled(c.source), c.radius, c.tint, c.saturation);
    ASSERT_EQ(result.size(), QSize(40, 20));
    for (const QPoint point : {QPoint(0, 0), QPoint(20, 10), QPoint(39, 19)}) {
        const QColor got = result.pixelColor(point);
        EXPECT_NEAR(got.red(), c.expected.red(), 1) << point.x() << "," << point.y();
        EXPECT_NEAR(got.green(), c.expected.green(), 1);
        EXPECT_NEAR(got.blue(), c.expected.blue(), 1);
        EXPECT_EQ(got.alpha(), c.expected.alpha());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ImageEffectsPixelTest,
    ::testing::Values(
        PixelCase{"flat_white_blurred_only", Qt::white, 5, QColor(), 1.0, Qt::white},
        PixelCase{"black_tint_at_15_percent", Qt::white, 5, QColor(0, 0, 0, 38), 1.0, QColor(217, 217, 217)},
        PixelCase{"red_tint_half", QColor(0, 0, 255), 0, QColor(255, 0, 0, 128), 1.0, QColor(128, 0, 127)},
        PixelCase{"saturation_zero_is_grey", QColor(255, 0, 0), 0, QColor(), 0.0, QColor(54, 54, 54)},
        PixelCase{"saturation_one_keeps", QColor(30, 120, 200), 3, QColor(), 1.0, QColor(30, 120, 200)},
        PixelCase{"saturation_double_pushes_away_from_grey", QColor(100, 150, 100), 0, QColor(), 2.0,
                  QColor(64, 164, 64)}),
    [](const auto &info) { return std::string(info.param.name); });

// The blur spreads a sharp edge over about its radius, the same on both sides, and leaves pixels far
// from it alone; radius 0 leaves the edge sharp. A pass that runs one way only, or shifts the window,
// would make the two sides differ.
TEST(ImageEffectsBlurTest, SoftensAnEdgeSymmetricallyOverItsRadius)
{
    const QImage sharp = halves();
    const QImage blurred = ImageEffects::applyBlur(sharp, 5, QColor(), 1.0);
    const int y = 10;
    EXPECT_EQ(blurred.pixelColor(0, y).red(), 0);
    EXPECT_EQ(blurred.pixelColor(39, y).red(), 255);
    const int left = blurred.pixelColor(19, y).red();
    const int right = blurred.pixelColor(20, y).red();
    EXPECT_GT(left, 40);
    EXPECT_LT(right, 215);
    EXPECT_NEAR(left + right, 255, 3);
    for (int x = 1; x < 40; ++x)
        EXPECT_GE(blurred.pixelColor(x, y).red(), blurred.pixelColor(x - 1, y).red()) << x;

    const QImage untouched = ImageEffects::applyBlur(sharp, 0, QColor(), 1.0);
    EXPECT_EQ(untouched.pixelColor(19, y).red(), 0);
    EXPECT_EQ(untouched.pixelColor(20, y).red(), 255);
}

// The passes down the columns do what the passes along the rows do: an edge across the picture (top
// half black) comes out as the edge down it does, turned, pixel for pixel, edges and corners included. A
// column pass whose window were shifted, clamped at the wrong end or sized by the width would differ.
TEST(ImageEffectsBlurTest, ColumnsBlurAsRowsDo)
{
    const QTransform turn = QTransform().rotate(90);
    const QImage across = halves().transformed(turn);
    ASSERT_EQ(across.size(), QSize(20, 40));
    const QImage expected = ImageEffects::applyBlur(halves(), 5, QColor(), 1.0)
                                .transformed(turn)
                                .convertToFormat(QImage::Format_ARGB32);
    const QImage blurred =
        ImageEffects::applyBlur(across, 5, QColor(), 1.0).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(blurred.size(), expected.size());
    for (int y = 0; y < blurred.height(); ++y)
        for (int x = 0; x < blurred.width(); ++x)
            ASSERT_EQ(blurred.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
}

// The radius is in points: a picture drawn at twice the size is blurred over twice the pixels, so it
// looks the same on screen; the copy keeps the pixel ratio.
TEST(ImageEffectsBlurTest, RadiusFollowsThePixelRatio)
{
    QImage doubled = halves().scaled(80, 40);
    doubled.setDevicePixelRatio(2);
    const QImage blurred = ImageEffects::applyBlur(doubled, 5, QColor(), 1.0);
    EXPECT_EQ(blurred.devicePixelRatio(), 2);
    const QImage single = ImageEffects::applyBlur(halves(), 5, QColor(), 1.0);
    // 2.5 points left of the edge: pixel 17 at ratio 1, between pixels 34 and 35 at ratio 2.
    const int atDouble = (blurred.pixelColor(34, 20).red() + blurred.pixelColor(35, 20).red()) / 2;
    EXPECT_GT(single.pixelColor(17, 10).red(), 30);
    EXPECT_NEAR(atDouble, single.pixelColor(17, 10).red(), 15);
}

// The mask limits the effect to its opaque part; a null picture gives a null picture.
TEST(ImageEffectsBlurTest, MaskAndNullPicture)
{
    QImage mask(40, 20, QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    QPainter(&mask).fillRect(0, 0, 20, 20, Qt::black);
    const QImage result = ImageEffects::applyBlur(filled(Qt::white), 0, QColor(0, 0, 0, 255), 1.0, mask);
    EXPECT_EQ(result.pixelColor(5, 5), QColor(Qt::black));
    EXPECT_EQ(result.pixelColor(35, 5), QColor(Qt::white));

    EXPECT_TRUE(ImageEffects::applyBlur(QImage(), 5, Qt::black, 1.0).isNull());
}
