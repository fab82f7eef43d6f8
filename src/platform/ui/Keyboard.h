#pragma once

#include <QObject>
#include <QPointer>
#include <QRectF>

class QWidget;

namespace platform::ui {

// Posted through the default NotificationCenter when the on-screen keyboard is about to rise or fall.
// The object is the window; the user info holds the keyboard's frames in the window's points (QRectF)
// and the duration of its slide in seconds (double).
inline constexpr char kKeyboardWillShowNotification[] = "KeyboardWillShowNotification";
inline constexpr char kKeyboardWillHideNotification[] = "KeyboardWillHideNotification";
inline constexpr char kKeyboardFrameBeginUserInfoKey[] = "KeyboardFrameBegin";
inline constexpr char kKeyboardFrameEndUserInfoKey[] = "KeyboardFrameEnd";
inline constexpr char kKeyboardAnimationDurationUserInfoKey[] = "KeyboardAnimationDuration";

// The phone's keyboard of one window. It rises when a text input inside the window takes the focus
// and falls when the focus leaves text input; bars and cards that must stay above it observe the two
// notifications. A window losing activation on the desktop leaves it as it is.
class Keyboard : public QObject
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 216;
    static constexpr double kAnimationSeconds = 0.25;

    explicit Keyboard(QWidget *window);

    bool isVisible() const { return m_visible; }
    // Where the keyboard is (visible) or would rise to (hidden), in the window's points.
    QRectF frame() const;
    QWidget *textInput() const { return m_input; }

    static bool isTextInput(const QWidget *widget);
    // Takes the focus from a text input inside `root`, which lets the keyboard fall.
    static void endEditing(QWidget *root);

private:
    void focusChanged(QWidget *old, QWidget *now);
    void post(bool show);

    QPointer<QWidget> m_window;
    QPointer<QWidget> m_input;
    bool m_visible = false;
};

} // namespace platform::ui
