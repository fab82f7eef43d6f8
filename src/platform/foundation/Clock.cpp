/*
 * Serves wall time and a steady millisecond count from one shared state, either real or manually
 * driven. Switching modes rearms the scheduler, whose time base has changed; advancing manual time
 * lets the scheduler run due calls first.
 */
#include "platform/foundation/Clock.h"

#include <QElapsedTimer>

#include "platform/foundation/Scheduler.h"

namespace platform {

namespace {
struct ClockState
{
    bool manual = false;
    QDateTime manualNow;
    qint64 manualSteady = 0;
    QElapsedTimer steady;
    ClockState() { steady.start(); }
};

ClockState &state()
{
    static ClockState s;
    return s;
}
} // namespace

QDateTime Clock::now()
{
    return state().manual ? state().manualNow : QDateTime::currentDateTime();
}

qint64 Clock::nowMSecsSinceEpoch()
{
    return now().toMSecsSinceEpoch();
}

qint64 Clock::steadyMSecs()
{
    return state().manual ? state().manualSteady : state().steady.elapsed();
}

void Clock::useManual(const QDateTime &start)
{
    // Manual steady time carries on from the real count, so moments already measured on it keep
    // their distance.
    state().manualSteady = state().steady.elapsed();
    state().manualNow = start;
    state().manual = true;
    Scheduler::instance().rearm();
}

void Clock::useSystem()
{
    state().manual = false;
    Scheduler::instance().rearm();
}

bool Clock::isManual()
{
    return state().manual;
}

void Clock::advance(qint64 milliseconds)
{
    Q_ASSERT(state().manual);
    // Both targets are fixed before runDue, which may move the clock itself. From 1000, advancing
    // 500 with a call due at 1200 still ends at 1500, not 1700.
    const qint64 target = state().manualSteady + milliseconds;
    const QDateTime wallTarget = state().manualNow.addMSecs(milliseconds);
    Scheduler::instance().runDue(target);
    state().manualSteady = target;
    state().manualNow = wallTarget;
}

namespace detail {
// Lets the scheduler move manual time to each call's due moment before running it.
void setManualSteady(qint64 steadyTime)
{
    const qint64 delta = steadyTime - state().manualSteady;
    state().manualSteady = steadyTime;
    state().manualNow = state().manualNow.addMSecs(delta);
}
} // namespace detail

} // namespace platform
