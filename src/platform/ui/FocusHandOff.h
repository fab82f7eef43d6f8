#pragma once

class QWidget;

namespace platform::ui {

// Before `leaving` goes from the screen (hidden and taken out of its window): when it holds its window's
// focus, the window takes the focus. Qt would hand it on to the next widget that accepts focus, and a
// text field of the screen coming back would start editing, keyboard and all, without a tap; on a phone
// the first responder leaving the screen takes the keyboard with it and nothing else starts editing.
void handFocusToWindow(QWidget *leaving);

} // namespace platform::ui
