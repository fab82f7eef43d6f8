#include <gtest/gtest.h>

#include "widgets/UIImage_QVSize.h"

namespace {

struct FitCase
{
    QSize pixels;
    qreal scale; // pixels per point of the source
    QSizeF target;
    QSize expected; // pixels of the result (one per point); empty: the image itself
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.pixels.width() << 'x' << c.pixels.height() << "@" << c.scale << " into " << c.target.width()
        << 'x' << c.target.height();
}

class SizeToFitTest : public ::testing::TestWithParam<FitCase>
{
};

// Pictures scaled to fit with their proportions kept, sizes counted in points (a 2x photo is half its
// pixels); one that already fits comes back as the very same image, not a copy. A mix-up of the two
// ratios would stretch photos or leave them larger than the box.
TEST_P(SizeToFitTest, FitsWithProportionsKept)
{
    const FitCase &c = GetParam();
    QImage source(c.pixels, QImage::Format_ARGB32);
    source.fill(QColor(20, 120, 220));
    source.setDevicePixelRatio(c.scale);
    const QImage fitted = UIImage_QVSize::sizeToFitRectSize(source, c.target);
    if (c.expected.isEmpty()) {
        EXPECT_EQ(fitted.cacheKey(), source.cacheKey());
        return;
    }
    EXPECT_EQ(fitted.size(), c.expected);
    EXPECT_EQ(fitted.devicePixelRatio(), 1.0);
    EXPECT_FALSE(fitted.hasAlphaChannel());
    EXPECT_EQ(fitted.pixelColor(fitted.width() / 2, fitted.height() / 2), QColor(20, 120, 220));
}

INSTANTIATE_TEST_SUITE_P(Sizes, SizeToFitTest,
                         ::testing::Values(FitCase{{1600, 1200}, 1, {800, 800}, {800, 600}},
                                           FitCase{{1200, 1600}, 1, {800, 800}, {600, 800}},
                                           FitCase{{640, 480}, 1, {800, 800}, {}},
                                           FitCase{{800, 800}, 1, {800, 800}, {}},
                                           FitCase{{1000, 100}, 1, {300, 300}, {300, 30}},
                                           FitCase{{900, 300}, 1, {300, 200}, {300, 100}},
                                           FitCase{{3200, 2400}, 2, {800, 800}, {800, 600}},
                                           FitCase{{1600, 1200}, 2, {800, 800}, {}},
                                           // Only one side too large.
                                           FitCase{{500, 1000}, 1, {800, 800}, {400, 800}}));

// The result is opaque: a transparent picture comes out on white, not black.
TEST(SizeToFitOpacityTest, TransparentPartsTurnWhite)
{
    QImage source(QSize(400, 400), QImage::Format_ARGB32);
    source.fill(Qt::transparent);
    const QImage fitted = UIImage_QVSize::sizeToFitRectSize(source, QSizeF(100, 100));
    ASSERT_EQ(fitted.size(), QSize(100, 100));
    EXPECT_EQ(fitted.pixelColor(50, 50), QColor(Qt::white));
    EXPECT_TRUE(UIImage_QVSize::sizeToFitRectSize(QImage(), QSizeF(100, 100)).isNull());
}

} // namespace
