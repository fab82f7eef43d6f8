#pragma once

#include <QtGlobal>

namespace platform::ui {
class Button;
}

// Buttons whose image follows the title ("三年级二班 ▾").
namespace UIButton_QVRightImage {

// Moves the image to the right of the title with `space` points between them, from the frames the
// title and image have now. Call it after the title and image are set and laid out, and again after
// the title changes.
void setImageToRightWithSpace(platform::ui::Button *button, qreal space);

} // namespace UIButton_QVRightImage
