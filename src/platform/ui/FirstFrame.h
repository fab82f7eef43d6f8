#pragma once

#include <functional>

#include <QByteArrayList>

class QString;
class QWidget;

namespace platform::ui {

// Runs `call` once, queued right behind the first paint of `widget` or of a widget inside it: the frame
// is on screen before the call's work begins. Nothing runs if the widget goes away before it paints.
void afterFirstFrame(QWidget *widget, std::function<void()> call);

// The files of the shared libraries and plugins the process has loaded so far, by path, in the order
// they were loaded (the program itself not among them).
QByteArrayList loadedSharedObjects();

// For a start-up measurement taken from outside the process: writes to `path` a first line, the steady
// clock now in nanoseconds (the clock every process on the machine shares) and the process's peak
// resident set so far in kB, then the loadedSharedObjects(), one a line. False when the file cannot be
// written.
bool writeFirstFrameReport(const QString &path);

} // namespace platform::ui
