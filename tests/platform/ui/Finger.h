#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace testing_ui {

// Drives a shown window the way a finger (or a mouse) would: the press goes to the deepest widget
// under the point and the moves and the release follow it there, as Qt's implicit grab does, each
// with a timestamp the test controls so release speeds are exact.
class Finger
{
public:
    explicit Finger(QWidget *window) : m_window(window) {}

    void press(const QPointF &point)
    {
        m_target = m_window->childAt(point.toPoint());
        if (!m_target)
            m_target = m_window;
        m_at = point;
        send(QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
    }
    void moveTo(const QPointF &point, int afterMSecs = 16)
    {
        s_time += quint64(afterMSecs);
        m_at = point;
        send(QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
    }
    void release(int afterMSecs = 16)
    {
        s_time += quint64(afterMSecs);
        send(QEvent::MouseButtonRelease, m_at, Qt::LeftButton, Qt::NoButton);
        m_target = nullptr;
    }
    // A drag in even steps; `holdMSecs` before the release makes it a slow drag with no flick.
    void drag(const QPointF &from, const QPointF &to, int steps = 10, int holdMSecs = 0)
    {
        press(from);
        for (int i = 1; i <= steps; ++i)
            moveTo(from + (to - from) * (qreal(i) / steps));
        release(holdMSecs > 0 ? holdMSecs : 16);
    }
    void tap(const QPointF &point)
    {
        press(point);
        release();
    }

private:
    void send(QEvent::Type type, const QPointF &point, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        if (!m_target)
            return;
        const QPointF global = m_window->mapToGlobal(point);
        const QPointF local = m_target->mapFromGlobal(global);
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        event.setTimestamp(s_time);
        QApplication::sendEvent(m_target, &event);
    }

    QWidget *m_window;
    QPointer<QWidget> m_target;
    QPointF m_at;
    static inline quint64 s_time = 1'000'000;
};

} // namespace testing_ui
