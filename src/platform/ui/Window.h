#pragma once

#include <QList>
#include <QPointer>

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class Keyboard;

namespace internal {
class StatusBarStrip;
}

// The phone's screen: a fixed-size top-level view in points with a root view controller whose view
// fills it, a 20-point status bar drawn over the top of everything the screens draw, and room for
// overlays (alerts, sheets, progress indicators, notices) above all screens.
//
// Stacking, bottom to top: the root's view and the views of presented screens (content), any other
// subviews (pages laid over the window), the status bar, then overlays in the order they came.
// The window owns its root view controller (deleted with the window; a replaced root is deleted later).
class Window : public View
{
    Q_OBJECT

public:
    static constexpr qreal kDefaultWidth = 375;
    static constexpr qreal kDefaultHeight = 667;
    static constexpr qreal kStatusBarHeight = 20;

    explicit Window(const QSizeF &size = QSizeF(kDefaultWidth, kDefaultHeight));
    ~Window() override;

    // The screen size in points (375 x 667 unless set); the window cannot be resized by the user.
    QSizeF screenSize() const { return bounds().size(); }
    void setScreenSize(const QSizeF &size);

    ViewController *rootViewController() const { return m_root; }
    // Takes ownership; the previous root disappears (when shown) and is deleted later.
    void setRootViewController(ViewController *controller);

    // Shows the window, makes it the key window and lets the root appear.
    void makeKeyAndVisible();
    bool isKeyWindow() const;
    // The window made key last, while it lives.
    static Window *keyWindow();
    // The key window's screen size; the default phone size while no window is key.
    static QSizeF keyScreenSize();

    // Views above everything, in the order added (alerts, action sheets, notices, pop-up layers).
    void addOverlay(QWidget *view);
    QList<QWidget *> overlays() const;
    // Places a screen's view among the content views: on top of them, or under `below` when given.
    void insertContentView(QWidget *view, QWidget *below = nullptr);

    // The status bar. By default its style and visibility follow the controller on top (the topmost
    // presented screen, then down through childViewControllerForStatusBarAppearance); with
    // controller-based appearance off, they follow setStatusBarStyle/setStatusBarHidden instead.
    void setViewControllerBasedStatusBarAppearance(bool on);
    bool viewControllerBasedStatusBarAppearance() const { return m_controllerBasedStatusBar; }
    void setStatusBarStyle(ViewController::StatusBarStyle style);
    void setStatusBarHidden(bool hidden);
    ViewController::StatusBarStyle statusBarStyle() const;
    bool isStatusBarHidden() const;
    // Re-reads the wishes of the controller on top; containers call it after every screen change.
    void updateStatusBarAppearance();
    // The controller whose wishes the status bar shows now.
    ViewController *statusBarViewController() const;
    View *statusBarView() const;

    Keyboard *keyboard() const { return m_keyboard; }

protected:
    void layoutSubviews() override;

private:
    void restack();

    QPointer<ViewController> m_root;
    QList<QPointer<QWidget>> m_contentViews;
    QList<QPointer<QWidget>> m_overlays;
    internal::StatusBarStrip *m_statusBar;
    Keyboard *m_keyboard;
    bool m_controllerBasedStatusBar = true;
    ViewController::StatusBarStyle m_statusBarStyle = ViewController::StatusBarStyle::Default;
    bool m_statusBarHidden = false;
};

} // namespace platform::ui
