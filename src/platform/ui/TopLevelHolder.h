#pragma once

#include <QPointer>
#include <QWindow>

class QWidget;

namespace platform::ui::internal {

// The X top-level a window's own native window lives in, on the X11 platform. Qt remakes a widget
// window's native window when a child needs another kind of surface (the web engine's view makes it an
// OpenGL one): a new X window, which the window manager places anew, at another place and stacking. Held
// in this window, the remade one is only a child; the top-level the window manager knows stays as it was.
//
// The holder follows the widget: shown and hidden with it, at its size (fixed as the widget's), with its
// title; the window manager's close and the application's quit close the widget, and the focus given to
// the holder goes on to it, the widget then being the application's active window. Keys that reach the
// holder (the window manager focuses the window it knows, which Qt may keep as its focus window when
// the hand-over comes too late for the X server) go on to the widget's window too.
// It paints nothing: the widget's window covers it whole. It lives as long as the widget: a window
// deletes its child windows with it, so it goes only once the widget's own native window is gone.
class TopLevelHolder : public QWindow
{
public:
    // Holds `content`, a top-level widget whose native window is not made yet, from its making on, and
    // is deleted with it.
    explicit TopLevelHolder(QWidget *content);

    // Whether windows are held on this platform: only on X11, where Qt's remade window is a new one.
    static bool isNeeded();

    // The widget's focus object: the input method asks the focus window for it.
    QObject *focusObject() const override;

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void adopt(QWindow *native);
    // Focused, this window hands the focus on to the widget's own and makes the widget active.
    void standForContent();
    void makeContentActive();
    void followSize();

    // The widget as its events name it, also in its last one, when a guarded pointer to it is null.
    QObject *const m_watched;
    QPointer<QWidget> m_content;
    bool m_closing = false;
};

} // namespace platform::ui::internal
