// A chat user's head button: the picture it shows covers the whole button, whatever its own size.
#include <gtest/gtest.h>

#include "MessagesScreenFixture.h"
#include "messages/QVCUserHeadButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

namespace {

using namespace messages_test;

struct HeadCase
{
    const char *name;
    std::function<QImage()> picture;
};

void PrintTo(const HeadCase &c, std::ostream *os)
{
    *os << c.name;
}

QImage solid(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 40, 40));
    return image;
}

class QVCUserHeadButtonTest : public MessagesScreenFixture, public ::testing::WithParamInterface<HeadCase>
{
};

// In a list of 48-point heads, the placeholder of a user without a photo (drawn 40 points square), a
// photo larger than the button and a wide one all cover the button edge to edge. The placeholder kept its
// own size and sat as a smaller square among the photos.
TEST_P(QVCUserHeadButtonTest, PictureCoversTheWholeHead)
{
    const HeadCase &c = GetParam();
    const QImage picture = c.picture();
    ASSERT_FALSE(picture.isNull());
    QVCUserHeadButton head(QRectF(0, 0, 48, 48));
    head.setImage(picture);
    head.layoutIfNeeded();
    EXPECT_EQ(head.imageView()->frame(), QRectF(0, 0, 48, 48));
}

INSTANTIATE_TEST_SUITE_P(Pictures, QVCUserHeadButtonTest,
                         ::testing::Values(HeadCase{"Placeholder",
                                                    [] {
                                                        return platform::ui::Image::named(QString::fromLatin1(
                                                            QVCUserHeadButton::kPlaceholderImageName));
                                                    }},
                                           HeadCase{"LargePhoto", [] { return solid(QSize(120, 120)); }},
                                           HeadCase{"WidePhoto", [] { return solid(QSize(160, 90)); }}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
