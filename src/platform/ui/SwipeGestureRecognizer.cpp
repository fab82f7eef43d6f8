/*
 * Judges a touch by the straight line from its start to its current point. The first move that
 * reaches the minimum distance along the longer axis settles it: the gesture ends as recognised or
 * fails, by direction.
 */
#include "platform/ui/SwipeGestureRecognizer.h"

#include <cmath>

namespace platform::ui {

namespace {
const qreal kMinimumDistance = 50;
}

SwipeGestureRecognizer::SwipeGestureRecognizer(QObject *parent) : GestureRecognizer(parent) {}

void SwipeGestureRecognizer::sendSwipe(const QPointF &from, const QPointF &to)
{
    touchBegan(from);
    touchMoved((from + to) / 2);
    touchMoved(to);
    touchEnded(to);
}

void SwipeGestureRecognizer::began(const QPointF &point, qint64)
{
    m_start = point;
}

void SwipeGestureRecognizer::moved(const QPointF &point, qint64)
{
    const QPointF delta = point - m_start;
    const bool horizontal = std::abs(delta.x()) >= std::abs(delta.y());
    const qreal along = horizontal ? std::abs(delta.x()) : std::abs(delta.y());
    if (along < kMinimumDistance)
        return;
    DirectionFlag stroke;
    if (horizontal)
        stroke = delta.x() > 0 ? Right : Left;
    else
        stroke = delta.y() > 0 ? Down : Up;
    if (m_direction & stroke)
        setState(State::Ended);
    else
        fail();
}

void SwipeGestureRecognizer::ended(const QPointF &point, qint64 time)
{
    // The release point gets the same test; a stroke still undecided after it was too short.
    moved(point, time);
    if (state() == State::Possible)
        fail();
}

} // namespace platform::ui
