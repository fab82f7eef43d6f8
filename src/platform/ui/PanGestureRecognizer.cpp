/*
 * Turns raw touch points into pan states and a velocity. began() resets the samples, moved()
 * updates the velocity before it changes the state, so targets read a current value, and ended()
 * either fails or finishes the gesture.
 */
#include "platform/ui/PanGestureRecognizer.h"

#include <QLineF>

namespace platform::ui {

namespace {
const qreal kHysteresis = 10;
}

PanGestureRecognizer::PanGestureRecognizer(QObject *parent) : GestureRecognizer(parent) {}

void PanGestureRecognizer::sendPan(const QPointF &from, const QPointF &to, int steps)
{
    steps = qMax(1, steps);
    qint64 time = now();
    touchBegan(from, time);
    for (int i = 1; i <= steps; ++i) {
        // The time is simulated: 100 points in 5 steps means 20 points per 10 ms, a velocity of
        // 2000 points per second.
        time += 10;
        touchMoved(from + (to - from) * (qreal(i) / steps), time);
    }
    touchEnded(to, time);
}

void PanGestureRecognizer::began(const QPointF &point, qint64 time)
{
    m_start = point;
    m_last = point;
    m_lastTime = time;
    m_velocity = QPointF();
}

void PanGestureRecognizer::moved(const QPointF &point, qint64 time)
{
    // Moves with the same timestamp are not sampled, which avoids dividing by zero; the next later
    // move then spans them.
    if (time > m_lastTime) {
        m_velocity = (point - m_last) * (1000.0 / qreal(time - m_lastTime));
        m_last = point;
        m_lastTime = time;
    }
    if (state() == State::Possible) {
        if (QLineF(point, m_start).length() > kHysteresis)
            setState(State::Began);
        // The move that crosses the threshold reports Began only, not Changed as well.
        return;
    }
    setState(State::Changed);
}

void PanGestureRecognizer::ended(const QPointF &point, qint64 time)
{
    if (state() == State::Possible) {
        fail();
        return;
    }
    // A release where the last sample was taken keeps the earlier velocity instead of dropping it
    // to zero.
    if (point != m_last && time > m_lastTime)
        m_velocity = (point - m_last) * (1000.0 / qreal(time - m_lastTime));
    setState(State::Ended);
}

} // namespace platform::ui
