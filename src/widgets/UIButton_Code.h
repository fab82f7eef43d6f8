#pragma once

namespace platform::ui {
class Button;
}

// The verification-code button and the voice-playing animation of a message button.
namespace UIButton_Code {

constexpr int kCountdownSeconds = 180;

// Runs the verification-code countdown on the button: "180秒 (剩余时间)" down to "01秒 (剩余时间)" in 9 pt
// on light grey, one step a second on the app's clock, with the button untouchable; 180 s after the start
// it reads "获取验证码" in 11 pt on RGB 254,187,77 and takes touches again.
//
// The countdown's timer runs only while the button is in a window: leaving the window stops it (so it
// never holds a button that is gone), and coming back catches up with the time spent away. A countdown
// belongs to its button and ends with it; starting again while one runs starts over.
void startTime(platform::ui::Button *button);
// Whether a countdown is running (or waiting for the button to come back) on the button.
bool isCountingDown(const platform::ui::Button *button);

// Prepares the frames of the voice-playing animation of the button's image view: "play_left1" to
// "play_left3" when `left` is set, else "play_right1" to "play_right3", 1 s a round, endless. The
// caller starts and stops it.
void animationDirection(platform::ui::Button *button, bool left);

} // namespace UIButton_Code
