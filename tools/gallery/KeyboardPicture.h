#pragma once

#include <QtGlobal>

#include "platform/ui/View.h"

namespace gallery {

// The phone's keyboard as a picture at the bottom of `view` (a screen `screenHeight` high), so that a
// bar raised by the keyboard shows what it rose above; a picture has no keyboard of its own.
platform::ui::View *keyboardPicture(platform::ui::View *view, qreal w, qreal screenHeight);

} // namespace gallery
