/*
 * Turns a touch into a long press by letting a scheduled wait compete with movement and release;
 * m_wait holds the id of the pending task, and 0 means none.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include <QLineF>

namespace platform::ui {

LongPressGestureRecognizer::LongPressGestureRecognizer(QObject *parent) : GestureRecognizer(parent) {}

LongPressGestureRecognizer::~LongPressGestureRecognizer()
{
    Scheduler::instance().cancelAll(this);
}

void LongPressGestureRecognizer::began(const QPointF &point, qint64)
{
    stopPending();
    m_start = point;
    // Seconds become milliseconds here, so the default 0.5 waits 500. The task clears m_wait as it
    // runs, so stopPending does not cancel an id that is already spent.
    m_wait = Scheduler::instance().after(this, qint64(m_minimumDuration * 1000), [this] {
        m_wait = 0;
        if (isTouching() && state() == State::Possible)
            setState(State::Began);
    });
}

void LongPressGestureRecognizer::moved(const QPointF &point, qint64)
{
    if (state() == State::Possible) {
        if (QLineF(point, m_start).length() > m_allowableMovement)
            fail();
        return;
    }
    setState(State::Changed);
}

void LongPressGestureRecognizer::ended(const QPointF &, qint64)
{
    if (state() == State::Possible) {
        fail();
        return;
    }
    setState(State::Ended);
}

void LongPressGestureRecognizer::stopPending()
{
    if (m_wait != 0)
        Scheduler::instance().cancel(m_wait);
    m_wait = 0;
}

} // namespace platform::ui
