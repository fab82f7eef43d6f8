#include "platform/ui/Keyboard.h"

#include <QApplication>
#include <QInputMethod>
#include <QVariantMap>
#include <QWidget>

#include "platform/foundation/NotificationCenter.h"

namespace platform::ui {

namespace {
qreal &standIn()
{
    static qreal height = 0;
    return height;
}

Keyboard::InputMethodReading &inputMethodReading()
{
    static Keyboard::InputMethodReading reading;
    return reading;
}

Keyboard::InputMethodReport inputMethodReport()
{
    if (const Keyboard::InputMethodReading &reading = inputMethodReading())
        return reading();
    const QInputMethod *method = QGuiApplication::inputMethod();
    return {method->isVisible(), method->keyboardRectangle()};
}
} // namespace

Keyboard::Keyboard(QWidget *window) : QObject(window), m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this, &Keyboard::focusChanged);
    QInputMethod *method = QGuiApplication::inputMethod();
    connect(method, &QInputMethod::visibleChanged, this, &Keyboard::inputMethodChanged);
    connect(method, &QInputMethod::keyboardRectangleChanged, this, &Keyboard::inputMethodChanged);
}

void Keyboard::setStandInHeight(qreal height)
{
    standIn() = qMax<qreal>(0, height);
}

qreal Keyboard::standInHeight()
{
    return standIn();
}

void Keyboard::setInputMethodReading(InputMethodReading reading)
{
    inputMethodReading() = std::move(reading);
}

QRectF Keyboard::shownFrame() const
{
    if (standIn() > 0)
        return QRectF(0, m_window->height() - standIn(), m_window->width(), standIn());
    if (!m_inputMethodFrame.isEmpty())
        return m_inputMethodFrame;
    // No keyboard reported yet: none, at the window's bottom.
    return QRectF(0, m_window->height(), m_window->width(), 0);
}

QRectF Keyboard::frame() const
{
    if (!m_window)
        return {};
    const QRectF shown = shownFrame();
    // Hidden, it waits just below the window's bottom edge, from where it slides up.
    return m_visible ? shown : QRectF(shown.left(), m_window->height(), shown.width(), shown.height());
}

bool Keyboard::isTextInput(const QWidget *widget)
{
    // Editable line and text editors switch input methods on; read-only ones switch them off.
    return widget && widget->isEnabled() && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

void Keyboard::endEditing(QWidget *root)
{
    QWidget *focus = QApplication::focusWidget();
    if (root && focus && (focus == root || root->isAncestorOf(focus)))
        focus->clearFocus();
}

void Keyboard::focusChanged(QWidget *, QWidget *now)
{
    if (!m_window)
        return;
    const bool input = now && isTextInput(now) && m_window->isAncestorOf(now);
    if (standIn() <= 0) {
        // The input method raises and lowers its keyboard itself; moving from one input to another
        // under a risen keyboard lets observers re-place themselves for the new input.
        m_input = input ? now : nullptr;
        if (input && m_visible)
            post(true);
        // The input method may have shown or hidden its keyboard before the focus moved.
        inputMethodChanged();
        return;
    }
    if (input) {
        // Also when moving from one input to another: observers re-place themselves for the new input.
        m_input = now;
        post(true);
        return;
    }
    if (!m_visible)
        return;
    if (!now && QApplication::activeWindow() != m_window)
        return;
    m_input = nullptr;
    post(false);
}

void Keyboard::inputMethodChanged()
{
    if (!m_window || standIn() > 0)
        return;
    const InputMethodReport report = inputMethodReport();
    // The rectangle is in the coordinates of the focused input's top-level window.
    const QRectF reported = report.rectangle;
    const bool shown = report.visible && !reported.isEmpty() && m_input;
    if (!shown) {
        if (m_visible)
            post(false);
        return;
    }
    const QPoint origin = m_window->mapFrom(m_window->window(), reported.topLeft().toPoint());
    const QRectF placed(origin, reported.size());
    if (m_visible && placed == m_inputMethodFrame)
        return;
    if (!m_visible)
        m_inputMethodFrame = placed;
    const QRectF begin = frame();
    m_inputMethodFrame = placed;
    m_visible = true;
    postFrames(begin);
}

void Keyboard::post(bool show)
{
    const QRectF begin = frame();
    m_visible = show;
    postFrames(begin);
}

void Keyboard::postFrames(const QRectF &begin)
{
    const QVariantMap info{{QString::fromLatin1(kKeyboardFrameBeginUserInfoKey), begin},
                           {QString::fromLatin1(kKeyboardFrameEndUserInfoKey), frame()},
                           {QString::fromLatin1(kKeyboardAnimationDurationUserInfoKey), kAnimationSeconds}};
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(m_visible ? kKeyboardWillShowNotification : kKeyboardWillHideNotification),
        QVariant::fromValue<QObject *>(m_window.data()), info);
}

} // namespace platform::ui
