/*
 * Counts quick presses and releases at one place and ends the gesture once enough have come. A
 * press either continues the current run or starts a new one, and a press that strays fails the
 * gesture while it moves or when it is released. The count, the first point and the last release
 * time carry the run from tap to tap.
 */
#include "platform/ui/TapGestureRecognizer.h"

#include <QGuiApplication>
#include <QLineF>
#include <QStyleHints>

namespace platform::ui {

namespace {
const qreal kSlop = 10;
const qreal kTapRadius = 45;
} // namespace

TapGestureRecognizer::TapGestureRecognizer(QObject *parent) : GestureRecognizer(parent) {}

void TapGestureRecognizer::sendTap(const QPointF &point)
{
    for (int i = 0; i < m_tapsRequired; ++i) {
        touchBegan(point);
        touchEnded(point);
    }
}

void TapGestureRecognizer::began(const QPointF &point, qint64 time)
{
    // The next tap must come sooner than the platform's double-click interval after the last release.
    const qint64 interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    // With an interval of 400 ms, a press 399 ms after the release continues the run, while one at
    // 400 ms starts a new run around its own point.
    const bool continues =
        m_taps > 0 && time - m_lastRelease < interval && QLineF(point, m_firstPoint).length() <= kTapRadius;
    if (!continues) {
        m_taps = 0;
        m_firstPoint = point;
    }
    m_downPoint = point;
}

void TapGestureRecognizer::moved(const QPointF &point, qint64)
{
    if (QLineF(point, m_downPoint).length() > kSlop)
        fail();
}

void TapGestureRecognizer::ended(const QPointF &point, qint64 time)
{
    if (QLineF(point, m_downPoint).length() > kSlop) {
        fail();
        return;
    }
    m_lastRelease = time;
    if (++m_taps >= m_tapsRequired)
        setState(State::Ended);
}

void TapGestureRecognizer::reset()
{
    // The points and the release time may stay stale, since a zero count makes the next press
    // start a new run.
    m_taps = 0;
}

} // namespace platform::ui
