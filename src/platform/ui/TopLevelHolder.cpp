#include "platform/ui/TopLevelHolder.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWidget>

namespace platform::ui::internal {

TopLevelHolder::TopLevelHolder(QWidget *content) : m_watched(content), m_content(content)
{
    setSurfaceType(QSurface::RasterSurface);
    setTitle(content->windowTitle());
    followSize();
    content->installEventFilter(this);
    // Asked to quit, Qt closes the application's windows first and quits only once they closed: the
    // widget's own window, held here, refuses (a child window never closes by itself). The widget is
    // closed instead, with its close event, as any top-level widget is.
    QCoreApplication::instance()->installEventFilter(this);
    // Qt takes a window's top-level widget for the application's active window: for the widget's own
    // window, held here, it would find none. The widget is made active as its window gets the focus.
    // Focused itself, the holder stands for the widget, which stays active with its caret (focusInEvent).
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (focused && m_content && focused == m_content->windowHandle())
            makeContentActive();
    });
}

bool TopLevelHolder::isNeeded()
{
    return QGuiApplication::platformName() == u"xcb";
}

QObject *TopLevelHolder::focusObject() const
{
    if (m_content && m_content->windowHandle())
        return m_content->windowHandle()->focusObject();
    return QWindow::focusObject();
}

bool TopLevelHolder::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::InputMethodQuery:
        if (m_content && m_content->windowHandle())
            return QCoreApplication::sendEvent(m_content->windowHandle(), event);
        break;
    default:
        break;
    }
    return QWindow::event(event);
}

void TopLevelHolder::adopt(QWindow *native)
{
    // Called as the native window is made, before it is mapped: it never shows as a top-level of its own.
    native->setParent(this);
    native->setPosition(0, 0);
    // The focus of a remade window falls back to this one; it goes on to the new one once it is mapped.
    if (QGuiApplication::focusWindow() == this)
        native->requestActivate();
}

void TopLevelHolder::followSize()
{
    setMinimumSize(m_content->minimumSize());
    setMaximumSize(m_content->maximumSize());
    resize(m_content->size());
}

bool TopLevelHolder::eventFilter(QObject *watched, QEvent *event)
{
    // A widget's last event, when its native window is gone already (its end, as it reports it earlier,
    // comes before): this window goes then, without taking that one with it.
    if (event->type() == QEvent::Destroy && watched == m_watched) {
        delete this;
        return false;
    }
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance()) {
        if (m_content && m_content->isVisible())
            m_content->close();
        return false;
    }
    if (watched != m_content)
        return false;
    switch (event->type()) {
    case QEvent::WinIdChange:
        if (QWindow *native = m_content->windowHandle(); native && native->parent() != this)
            adopt(native);
        break;
    case QEvent::Show:
        setVisible(true);
        break;
    case QEvent::Hide:
        if (!m_closing)
            setVisible(false);
        break;
    case QEvent::Resize:
        followSize();
        break;
    case QEvent::WindowTitleChange:
        setTitle(m_content->windowTitle());
        break;
    default:
        break;
    }
    return false;
}

void TopLevelHolder::closeEvent(QCloseEvent *event)
{
    // The widget decides whether the window closes. This window stays up meanwhile: Qt asks whether the
    // application's last window closed only for a window that was still shown when it closed.
    m_closing = true;
    const bool closed = !m_content || m_content->close();
    m_closing = false;
    if (!closed)
        event->ignore();
}

void TopLevelHolder::focusInEvent(QFocusEvent *event)
{
    QWindow::focusInEvent(event);
    // The X server focuses the held window's ancestors on its way to it, so this window is often focused
    // only for the moment before the held one is. Both the hand-over and the widget's activation wait
    // on the X server (its round trip comes after all it was sent, the first frame's pixels among them
    // at the start): they are made only once the events at hand are handled and this window is still
    // the focused one.
    QMetaObject::invokeMethod(this, &TopLevelHolder::standForContent, Qt::QueuedConnection);
}

void TopLevelHolder::standForContent()
{
    if (QGuiApplication::focusWindow() != this || !m_content || !m_content->windowHandle())
        return;
    makeContentActive();
    m_content->windowHandle()->requestActivate();
}

void TopLevelHolder::makeContentActive()
{
    if (m_content && !m_content->isActiveWindow())
        QApplication::setActiveWindow(m_content);
}

} // namespace platform::ui::internal
