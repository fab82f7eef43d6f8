#pragma once

namespace platform::ui {
class ViewController;
}

// What a user has typed on the screen in front of them. A screen laid over a form with typed text
// hides that text, and a sign-in finished over it brings the form back for an account it was not
// filled in for; code that would lay a screen over whatever shows asks here first.
class QVTypedInput
{
public:
    QVTypedInput() = delete;

    // The screen in front under `root`: the top of the last stack presented over it, else the top of
    // root's own stack (root itself when it is no stack).
    static platform::ui::ViewController *frontScreen(platform::ui::ViewController *root);
    // Whether `screen`'s view holds an editable text field or text view, not hidden, with text in it.
    static bool isHeldBy(platform::ui::ViewController *screen);
};
