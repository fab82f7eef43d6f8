#pragma once

#include <functional>

class QString;
class QWidget;

namespace platform::ui {

// Runs `call` once, queued right behind the first paint of `widget`: the frame is on screen before
// the call's work begins. Nothing runs if the widget goes away before it paints.
void afterFirstFrame(QWidget *widget, std::function<void()> call);

// For a start-up measurement taken from outside the process: writes to `path` one line, the steady
// clock now in nanoseconds (the clock every process on the machine shares) and the process's peak
// resident set so far in kB. False when the file cannot be written.
bool writeFirstFrameReport(const QString &path);

} // namespace platform::ui
