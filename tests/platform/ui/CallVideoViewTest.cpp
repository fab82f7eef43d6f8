#include <gtest/gtest.h>

#include "platform/ui/CallVideoView.h"
#include "support/CasePrinters.h"

using platform::ImVideoFormat;
using platform::ui::CallVideoView;

namespace {

// The preset starts at 352 × 288 and the output settings follow it; a preset without area is refused,
// as the camera could deliver no frame for it.
TEST(CallVideoViewTest, OutputSettingsFollowThePreset)
{
    CallVideoView view(QRectF(0, 0, 375, 667));
    EXPECT_EQ(view.capturePreset(), QSize(352, 288));
    ImVideoFormat format = view.outputSettings();
    EXPECT_EQ(format.width, 352);
    EXPECT_EQ(format.height, 288);
    EXPECT_EQ(format.pixelFormat, ImVideoFormat::BiPlanar420VideoRange);
    EXPECT_EQ(format.frameBytes(), 352 * 288 * 3 / 2);

    view.setCapturePreset(QSize(640, 480));
    EXPECT_EQ(view.outputSettings().width, 640);
    view.setCapturePreset(QSize(0, 480));
    EXPECT_EQ(view.capturePreset(), QSize(640, 480));
}

// With no remote video the view shows its "no video" picture at its centre on the dark fill, at
// either phone size.
TEST(CallVideoViewTest, DrawsTheNoVideoPicture)
{
    for (const QSize size : {QSize(375, 667), QSize(320, 568)}) {
        CallVideoView view(QRectF(QPointF(0, 0), QSizeF(size)));
        const QImage image = view.grab().toImage();
        ASSERT_EQ(image.size(), size);
        const QColor fill = image.pixelColor(5, 5);
        EXPECT_EQ(fill, QColor(28, 28, 30));
        int drawn = 0;
        for (int y = size.height() / 2 - 60; y < size.height() / 2 + 60; ++y) {
            for (int x = size.width() / 2 - 60; x < size.width() / 2 + 60; ++x)
                drawn += image.pixelColor(x, y) != fill;
        }
        EXPECT_GT(drawn, 200) << "nothing drawn at " << size.width() << "x" << size.height();
    }
}

// The owner's panels cover bands at the top and bottom: the picture centres in the band left between
// them, and all of it is drawn inside pictureRect(), which the owner lays its panels out by.
TEST(CallVideoViewTest, PictureKeepsToTheUncoveredBand)
{
    CallVideoView view(QRectF(0, 0, 320, 568));
    view.setPictureMargins(QMarginsF(0, 150, 0, 270));
    const QRectF picture = view.pictureRect();
    EXPECT_EQ(picture.center(), QPointF(160, 224));
    EXPECT_TRUE(QRectF(0, 150, 320, 148).contains(picture));

    const QImage image = view.grab().toImage();
    const QColor fill(28, 28, 30);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == fill)
                continue;
            (picture.contains(QPointF(x + 0.5, y + 0.5)) ? inside : outside) += 1;
        }
    }
    EXPECT_GT(inside, 200);
    EXPECT_EQ(outside, 0);
}

} // namespace
