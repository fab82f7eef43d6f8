#pragma once

#include <functional>

class QWidget;

namespace platform::ui {

// Runs `call` once, queued right behind the first paint of `widget`: the frame is on screen before
// the call's work begins. Nothing runs if the widget goes away before it paints.
void afterFirstFrame(QWidget *widget, std::function<void()> call);

} // namespace platform::ui
