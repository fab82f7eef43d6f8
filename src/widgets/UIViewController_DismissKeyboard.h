#pragma once

namespace platform::ui {
class ViewController;
}

// Lets a screen close the keyboard by a tap anywhere while the keyboard shows: the tap recogniser is on
// the screen's view only between the keyboard's will-show and will-hide, so taps reach the screen's
// controls as usual while it is down.
namespace UIViewController_DismissKeyboard {

void setupForDismissKeyboard(platform::ui::ViewController *screen);
void tapAnywhereToDismissKeyboard(platform::ui::ViewController *screen);

} // namespace UIViewController_DismissKeyboard
