#pragma once

#include <functional>

#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QWidget>

namespace platform::ui {

// Posted through the default NotificationCenter when the on-screen keyboard is about to rise or fall.
// The object is the window; the user info holds the keyboard's frames in the window's points (QRectF)
// and the duration of its slide in seconds (double).
inline constexpr char kKeyboardWillShowNotification[] = "KeyboardWillShowNotification";
inline constexpr char kKeyboardWillHideNotification[] = "KeyboardWillHideNotification";
inline constexpr char kKeyboardFrameBeginUserInfoKey[] = "KeyboardFrameBegin";
inline constexpr char kKeyboardFrameEndUserInfoKey[] = "KeyboardFrameEnd";
inline constexpr char kKeyboardAnimationDurationUserInfoKey[] = "KeyboardAnimationDuration";

// The on-screen keyboard of one window, as the platform's input method reports it: on a phone it rises
// when a text input inside the window takes the focus and falls when the focus leaves text input; bars
// and cards that must stay above it observe the two notifications. A desktop has no on-screen keyboard,
// so nothing rises there and the bars stay where they are. A window losing activation on the desktop
// leaves the keyboard as it is.
//
// Tests and pictures of a phone, where no input method draws a keyboard, set a stand-in height: a
// keyboard of that height then rises at the window's bottom whenever a text input takes the focus.
class Keyboard : public QObject
{
    Q_OBJECT

public:
    // A phone's keyboard, for stand-ins.
    static constexpr qreal kHeight = 216;
    static constexpr double kAnimationSeconds = 0.25;

    explicit Keyboard(QWidget *window);

    bool isVisible() const { return m_visible; }
    // Where the keyboard is (visible) or would rise to (hidden), in the window's points.
    QRectF frame() const;
    QWidget *textInput() const { return m_input; }

    // 0 (the default) follows the input method; a height above 0 stands in for it in every window.
    static void setStandInHeight(qreal height);
    static qreal standInHeight();

    // What the platform's input method says of its keyboard: whether it shows one, and where, in the
    // coordinates of the focused input's top-level window.
    struct InputMethodReport
    {
        bool visible = false;
        QRectF rectangle;
    };
    using InputMethodReading = std::function<InputMethodReport()>;
    // Where the keyboards read their input method: QInputMethod, unless a test of a phone's input
    // method (which no desktop platform has) puts in its own and then emits QInputMethod's signals.
    // An empty reading puts QInputMethod back.
    static void setInputMethodReading(InputMethodReading reading);

    static bool isTextInput(const QWidget *widget);
    // Takes the focus from a text input inside `root`, which lets the keyboard fall.
    static void endEditing(QWidget *root);

private:
    void focusChanged(QWidget *old, QWidget *now);
    void inputMethodChanged();
    // The frame of the risen keyboard: the stand-in's, else the one the input method reported last.
    QRectF shownFrame() const;
    void post(bool show);
    // Posts the notification of the keyboard's present state, sliding from `begin`.
    void postFrames(const QRectF &begin);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_input;
    QRectF m_inputMethodFrame;
    bool m_visible = false;
};

} // namespace platform::ui
