#include "platform/ui/Keyboard.h"

#include <QApplication>
#include <QVariantMap>
#include <QWidget>

#include "platform/foundation/NotificationCenter.h"

namespace platform::ui {

Keyboard::Keyboard(QWidget *window) : QObject(window), m_window(window)
{
    connect(qApp, &QApplication::focusChanged, this, &Keyboard::focusChanged);
}

QRectF Keyboard::frame() const
{
    if (!m_window)
        return {};
    const QRectF shown(0, m_window->height() - kHeight, m_window->width(), kHeight);
    return m_visible ? shown : shown.translated(0, kHeight);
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
    if (now && isTextInput(now) && m_window->isAncestorOf(now)) {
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

void Keyboard::post(bool show)
{
    const QRectF begin = frame();
    m_visible = show;
    const QRectF end = frame();
    const QVariantMap info{{QString::fromLatin1(kKeyboardFrameBeginUserInfoKey), begin},
                           {QString::fromLatin1(kKeyboardFrameEndUserInfoKey), end},
                           {QString::fromLatin1(kKeyboardAnimationDurationUserInfoKey), kAnimationSeconds}};
    NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(show ? kKeyboardWillShowNotification : kKeyboardWillHideNotification),
        QVariant::fromValue<QObject *>(m_window.data()), info);
}

} // namespace platform::ui
