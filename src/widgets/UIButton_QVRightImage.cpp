/*
 * Swaps the places of a button's title and image with edge insets computed from their current
 * widths.
 */
#include "widgets/UIButton_QVRightImage.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace UIButton_QVRightImage {

void setImageToRightWithSpace(platform::ui::Button *button, qreal space)
{
    if (!button)
        return;
    const qreal imageWidth = button->imageView()->frame().width();
    const qreal titleWidth = button->titleLabel()->frame().width();
    // An image 20 wide, a title 60 wide and space 6 give left insets of -23 and 63.
    button->setTitleEdgeInsets(platform::ui::EdgeInsets{0, -(imageWidth + space / 2), 0, imageWidth});
    button->setImageEdgeInsets(platform::ui::EdgeInsets{0, titleWidth + space / 2, 0, -titleWidth});
}

} // namespace UIButton_QVRightImage
