#include <QImage>

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/UIButton_QVRightImage.h"

using namespace platform::ui;

namespace {

struct RightImageCase
{
    const char *name;
    Control::ContentHorizontalAlignment alignment;
    qreal gap; // between title and image after the move
};

void PrintTo(const RightImageCase &c, std::ostream *os)
{
    *os << c.name;
}

class RightImageTest : public ::testing::TestWithParam<RightImageCase>
{
};

// The class switcher's button: after the move the arrow sits right of the title. The insets are the
// classic recipe, so a centred button (which applies half of each inset pair) shows half the gap and
// keeps the pair centred, and a left-aligned one the whole gap; swapped insets would put the arrow over
// the text.
TEST_P(RightImageTest, ImageFollowsTitle)
{
    const RightImageCase &c = GetParam();
    Button button(QRectF(0, 0, 200, 44));
    button.setContentHorizontalAlignment(c.alignment);
    QImage arrow(QSize(12, 8), QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    button.setImage(arrow);
    button.setTitle(QStringLiteral("三年级二班"));
    button.layoutSubviews();
    const qreal titleWidth = button.titleLabel()->frame().width();
    const qreal pairLeft = button.imageView()->frame().left();
    ASSERT_GT(titleWidth, 0);

    UIButton_QVRightImage::setImageToRightWithSpace(&button, 6);
    EXPECT_EQ(button.titleEdgeInsets(), (EdgeInsets{0, -(12 + 3), 0, 12}));
    EXPECT_EQ(button.imageEdgeInsets(), (EdgeInsets{0, titleWidth + 3, 0, -titleWidth}));
    button.layoutSubviews();
    const QRectF title = button.titleLabel()->frame();
    const QRectF image = button.imageView()->frame();
    EXPECT_NEAR(image.left() - title.right(), c.gap, 0.01);
    if (c.alignment == Control::ContentHorizontalAlignment::Center) {
        EXPECT_NEAR((title.left() + image.right()) / 2, 100, 0.01);
    } else {
        EXPECT_NEAR(title.left(), pairLeft - 3, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Alignments, RightImageTest,
    ::testing::Values(RightImageCase{"Centred", Control::ContentHorizontalAlignment::Center, 3},
                      RightImageCase{"Left", Control::ContentHorizontalAlignment::Left, 6}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
