#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "widgets/QVAppImages.h"
#include "widgets/WidgetsTestSupport.h"

using platform::ui::Image;

namespace {

class QVAppImagesTest : public widgets_test::WidgetsFixture
{
};

// A glyph of the table never carries the name of a picture of the bundle: the glyph would be drawn
// where a screen asks for the picture (a course shelf's plain book showed a bookmark).
TEST_F(QVAppImagesTest, NoGlyphShadowsAPicture)
{
    for (const QVAppImages::Glyph &glyph : QVAppImages::glyphs()) {
        const QString name = QString::fromLatin1(glyph.name);
        EXPECT_TRUE(Image::loadFromResources(name).isNull()) << glyph.name;
        if (name.endsWith(QLatin1String(".png")))
            EXPECT_TRUE(Image::loadFromResources(name.chopped(4)).isNull()) << glyph.name;
    }
}

// The arrow under a chosen tab fills the picture it is drawn from, so the 10x6 and 14x8 boxes that
// hold it show an arrow of their size (a 10-point glyph left a 4x2 sliver in them).
TEST_F(QVAppImagesTest, TabArrowFillsItsPicture)
{
    const QImage arrow = Image::named(QStringLiteral("tip"));
    ASSERT_FALSE(arrow.isNull());
    QRect inked;
    for (int y = 0; y < arrow.height(); ++y)
        for (int x = 0; x < arrow.width(); ++x)
            if (qAlpha(arrow.pixel(x, y)) > 128)
                inked |= QRect(x, y, 1, 1);
    EXPECT_GE(inked.width(), arrow.width() * 8 / 10);
    EXPECT_GE(inked.height(), arrow.height() * 7 / 10);
}

} // namespace
