#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRect>

#include <gtest/gtest.h>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "widgets/QVAppImages.h"
#include "widgets/WidgetsTestSupport.h"

using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::View;

namespace {

class QVAppImagesTest : public widgets_test::WidgetsFixture
{
};

// Every course cover of the bundle is drawn from its own picture: a glyph of the same name in the
// table would be drawn instead (the shelves' plain book "course_qita" showed a small bookmark).
TEST_F(QVAppImagesTest, CourseCoversAreTheirPictures)
{
    const QStringList covers = QDir(QStringLiteral(":/images")).entryList({QStringLiteral("course_*")});
    ASSERT_FALSE(covers.isEmpty());
    for (const QString &file : covers) {
        const QString name = QFileInfo(file).completeBaseName();
        const QImage picture = Image::loadFromResources(name);
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        EXPECT_EQ(QVAppImages::imageNamed(name), picture) << name.toStdString();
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

// A framed picture stretched across a row keeps its 1-point border and its corners: drawn whole, the
// 60-point "alphaBg" spread its border over six points at each end of a 355-point card.
class QVAppImagesFramedTest : public QVAppImagesTest, public ::testing::WithParamInterface<qreal>
{
};

TEST_P(QVAppImagesFramedTest, StretchedFrameKeepsItsBorderThin)
{
    const qreal width = GetParam();
    View backdrop(QRectF(0, 0, width + 20, 50));
    backdrop.setBackgroundColor(QColor(0, 0, 255));
    auto *card = new ImageView(QRectF(10, 5, width, 40));
    card->setImage(Image::named(QStringLiteral("alphaBg")));
    backdrop.addSubview(card);
    const QImage shot = backdrop.grab().toImage().scaled(backdrop.size());
    // The border is grey where the card's fill lets the blue through: count the grey pixels across
    // the card's middle row, at each end.
    const int y = 25;
    int left = 0;
    int right = 0;
    for (int x = 10; x < 10 + 12; ++x)
        left += qBlue(shot.pixel(x, y)) < 240 ? 1 : 0;
    for (int x = 10 + int(width) - 12; x < 10 + int(width); ++x)
        right += qBlue(shot.pixel(x, y)) < 240 ? 1 : 0;
    EXPECT_LE(left, 2);
    EXPECT_GE(left, 1);
    EXPECT_LE(right, 2);
    EXPECT_GE(right, 1);
    // The corner stays round: its outermost pixel is the backdrop.
    EXPECT_EQ(shot.pixel(10, 5), qRgb(0, 0, 255));
}

INSTANTIATE_TEST_SUITE_P(Widths, QVAppImagesFramedTest, ::testing::Values(60.0, 200.0, 355.0, 300.0));

} // namespace
