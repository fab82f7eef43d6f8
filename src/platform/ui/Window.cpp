#include "platform/ui/Window.h"

#include <QEvent>
#include <QtGlobal>

#include "platform/ui/AlertView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/StatusBarStrip.h"
#include "platform/ui/TopLevelHolder.h"

namespace platform::ui {

namespace {
QPointer<Window> &keyWindowSlot()
{
    static QPointer<Window> key;
    return key;
}

// The window whose root is being loaded: the screens it loads take its size, also before it is key.
QPointer<Window> &windowBeingFilledSlot()
{
    static QPointer<Window> filling;
    return filling;
}

// Activated, Qt gives a window's focus back to the widget that had it or, when no visible one had it (a
// field resigned, or its screen left), to the first widget that takes focus: a text field would start
// editing, keyboard and all, because the user came back from another window. The window then holds the
// focus itself, as at its first showing; a field that still had the focus gets it back.
class ActivationFocusKeeper : public QObject
{
public:
    explicit ActivationFocusKeeper(QWidget *window) : QObject(window), m_window(window)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::WindowActivate) {
            QWidget *focused = m_window->focusWidget();
            if (!focused || !focused->isVisible())
                m_window->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }

private:
    QWidget *m_window;
};

ViewController *topmostPresented(ViewController *controller)
{
    while (controller && controller->presentedViewController() &&
           controller->presentedViewController() != controller)
        controller = controller->presentedViewController();
    return controller;
}

// The view's frame gives the window a geometry at 0,0, which Qt would hand the window manager as a
// position the user chose (with static gravity, so the title bar lands above the screen's top).
// Without it the window manager places the window where it places any new one.
void leavePlacementToWindowManager(QWidget *window)
{
    window->setAttribute(Qt::WA_Moved, false);
}
} // namespace

Window::Window(const QSizeF &size)
    : View(QRectF(QPointF(0, 0), size)), m_statusBar(new internal::StatusBarStrip), m_keyboard(nullptr)
{
    setFixedSize(size.toSize());
    setBackgroundColor(Qt::black);
    m_statusBar->setFrame(QRectF(0, 0, size.width(), kStatusBarHeight));
    m_statusBar->setAutoresizingMask(FlexibleWidth);
    addSubview(m_statusBar);
    m_keyboard = new Keyboard(this);
    new ActivationFocusKeeper(this);
    leavePlacementToWindowManager(this);
    // The first web page would otherwise remake the window the window manager knows.
    if (internal::TopLevelHolder::isNeeded())
        new internal::TopLevelHolder(this);
}

Window::~Window()
{
    // The root goes first, while its views still sit in a whole window.
    if (m_root)
        delete m_root.data();
}

void Window::setScreenSize(const QSizeF &size)
{
    setFixedSize(size.toSize());
    setFrame(QRectF(frame().topLeft(), size));
    leavePlacementToWindowManager(this);
}

void Window::layoutSubviews()
{
    m_statusBar->setFrame(QRectF(0, 0, width(), kStatusBarHeight));
}

void Window::setRootViewController(ViewController *controller)
{
    if (controller == m_root)
        return;
    if (controller && (controller->m_parent || controller->m_presenting || controller->m_window)) {
        qWarning("Window::setRootViewController: the controller is already shown elsewhere");
        return;
    }
    QPointer<ViewController> old = m_root;
    m_root = controller;
    if (controller) {
        controller->setParent(this);
        controller->m_window = this;
        // Screens lay themselves out when their views load (here, or the first screens of a stack the
        // root holds): at this window's size, even when another window or none is key.
        const QPointer<Window> outer = windowBeingFilledSlot();
        windowBeingFilledSlot() = this;
        View *view = controller->view();
        windowBeingFilledSlot() = outer;
        view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        view->setFrame(bounds());
        insertContentView(view);
    }
    const bool shown = isVisible();
    ViewController *leaving = topmostPresented(old);
    if (shown && leaving)
        leaving->beginAppearanceTransition(false, false);
    if (shown && controller)
        controller->beginAppearanceTransition(true, false);
    if (leaving)
        leaving->endAppearanceTransition();
    if (shown && controller)
        controller->endAppearanceTransition();
    if (old) {
        // The old root leaves with everything it presents.
        for (ViewController *step = old; step; step = step->m_presented)
            ViewController::detachView(step->m_view);
        old->m_window = nullptr;
        old->deleteLater();
    }
    updateStatusBarAppearance();
}

void Window::makeKeyAndVisible()
{
    keyWindowSlot() = this;
    // On activation Qt would hand the focus to the first text field and raise the keyboard; on a phone
    // the keyboard waits for a tap. The window itself holds the focus until then.
    if (!focusWidget())
        setFocus(Qt::OtherFocusReason);
    show();
    raise();
    activateWindow();
    if (ViewController *top = topmostPresented(m_root)) {
        top->beginAppearanceTransition(true, false);
        top->endAppearanceTransition();
    }
    updateStatusBarAppearance();
    AlertView::windowBecameKey();
}

bool Window::isKeyWindow() const
{
    return keyWindowSlot() == this;
}

Window *Window::keyWindow()
{
    return keyWindowSlot();
}

// While a window loads its root's view, the screens take that window's size rather than the key one's.
QSizeF Window::keyScreenSize()
{
    if (const Window *filling = windowBeingFilledSlot())
        return filling->screenSize();
    if (const Window *key = keyWindow())
        return key->screenSize();
    return QSizeF(kDefaultWidth, kDefaultHeight);
}

void Window::addOverlay(QWidget *view)
{
    if (!view)
        return;
    m_overlays.removeAll(view);
    m_overlays.append(view);
    addSubview(view);
    restack();
}

QList<QWidget *> Window::overlays() const
{
    QList<QWidget *> alive;
    for (const QPointer<QWidget> &overlay : m_overlays)
        if (overlay && overlay->parentWidget() == this)
            alive << overlay;
    return alive;
}

void Window::insertContentView(QWidget *view, QWidget *below)
{
    if (!view)
        return;
    addSubview(view);
    view->show();
    if (below && below != view && below->parentWidget() == this)
        view->stackUnder(below);
    restack();
}

void Window::restack()
{
    m_statusBar->raise();
    m_overlays.removeAll(nullptr);
    for (const QPointer<QWidget> &overlay : std::as_const(m_overlays))
        if (overlay->parentWidget() == this)
            overlay->raise();
}

void Window::setViewControllerBasedStatusBarAppearance(bool on)
{
    m_controllerBasedStatusBar = on;
    updateStatusBarAppearance();
}

void Window::setStatusBarStyle(ViewController::StatusBarStyle style)
{
    m_statusBarStyle = style;
    updateStatusBarAppearance();
}

void Window::setStatusBarHidden(bool hidden)
{
    m_statusBarHidden = hidden;
    updateStatusBarAppearance();
}

ViewController *Window::statusBarViewController() const
{
    ViewController *controller = m_root;
    while (controller) {
        if (controller->m_presented) {
            controller = controller->m_presented;
            continue;
        }
        ViewController *child = controller->childViewControllerForStatusBarAppearance();
        if (!child || child == controller)
            break;
        controller = child;
    }
    return controller;
}

ViewController::StatusBarStyle Window::statusBarStyle() const
{
    if (!m_controllerBasedStatusBar)
        return m_statusBarStyle;
    ViewController *controller = statusBarViewController();
    return controller ? controller->preferredStatusBarStyle() : ViewController::StatusBarStyle::Default;
}

bool Window::isStatusBarHidden() const
{
    if (!m_controllerBasedStatusBar)
        return m_statusBarHidden;
    ViewController *controller = statusBarViewController();
    return controller && controller->prefersStatusBarHidden();
}

void Window::updateStatusBarAppearance()
{
    m_statusBar->setStyle(statusBarStyle());
    m_statusBar->setVisible(!isStatusBarHidden());
}

View *Window::statusBarView() const
{
    return m_statusBar;
}

} // namespace platform::ui
