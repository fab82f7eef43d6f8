#include <QDir>
#include <QFileInfo>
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

} // namespace
