/*
 * Keeps the scheduled calls in a map ordered by id and drives them with a single one-shot timer
 * set for the earliest due time. Adding or cancelling a task re-arms that timer; when it fires,
 * runDue() runs what is due and arms it again. With the manual clock the timer stays stopped and
 * runDue() is called from outside.
 */
#include "platform/foundation/Scheduler.h"

#include <algorithm>
#include <limits>

#include <QCoreApplication>
#include <QTimer>

#include "platform/foundation/Clock.h"

namespace platform {

namespace detail {
void setManualSteady(qint64 steadyTime);
}

Scheduler &Scheduler::instance()
{
    static Scheduler scheduler;
    return scheduler;
}

Scheduler::Scheduler() = default;

Scheduler::TaskId Scheduler::after(const void *target, qint64 delayMSecs, std::function<void()> call)
{
    return add(target, delayMSecs, 0, std::move(call));
}

Scheduler::TaskId Scheduler::every(const void *target, qint64 intervalMSecs, std::function<void()> call)
{
    // At least 1 ms: an interval of 0 would mark the task as one-shot in add().
    return add(target, intervalMSecs, qMax<qint64>(1, intervalMSecs), std::move(call));
}

Scheduler::TaskId Scheduler::add(const void *target, qint64 delay, qint64 interval,
                                 std::function<void()> call)
{
    const TaskId id = m_nextId++;
    m_tasks.emplace(id,
                    Task{target, Clock::steadyMSecs() + qMax<qint64>(0, delay), interval, std::move(call)});
    rearm();
    return id;
}

void Scheduler::cancel(TaskId id)
{
    m_tasks.erase(id);
    rearm();
}

void Scheduler::cancelAll(const void *target)
{
    std::erase_if(m_tasks, [target](const auto &entry) { return entry.second.target == target; });
    rearm();
}

int Scheduler::pendingCount(const void *target) const
{
    int count = 0;
    for (const auto &[id, task] : m_tasks)
        count += task.target == target ? 1 : 0;
    return count;
}

bool Scheduler::isPending(TaskId id) const
{
    return m_tasks.count(id) > 0;
}

// Runs the earliest task due at or before `steadyTime`; ties go to the task scheduled first.
bool Scheduler::runNext(qint64 steadyTime)
{
    auto next = m_tasks.end();
    // The map runs in id order and the comparison is strict, so the lower id keeps its place on
    // equal due times.
    for (auto it = m_tasks.begin(); it != m_tasks.end(); ++it)
        if (it->second.due <= steadyTime && (next == m_tasks.end() || it->second.due < next->second.due))
            next = it;
    if (next == m_tasks.end())
        return false;
    const TaskId id = next->first;
    const qint64 due = next->second.due;
    // A copy, because the entry may be erased below or cancelled by the call itself.
    std::function<void()> call = next->second.call;
    // The next due time counts from the last one, not from now, so repeats do not drift. With an
    // interval of 100, due at 100, runDue(350) calls it for 100, 200 and 300 and leaves it due at
    // 400. Updating before the call lets the call cancel its own task.
    if (next->second.interval > 0)
        next->second.due += next->second.interval;
    else
        m_tasks.erase(next);
    // Steps the manual clock to each task's own due time, so that delays scheduled inside the call
    // count from there and not from the end of the advance.
    if (Clock::isManual())
        detail::setManualSteady(due);
    Q_UNUSED(id);
    call();
    return true;
}

void Scheduler::runDue(qint64 steadyTime)
{
    // The tasks are searched afresh each round, so a call scheduled by another one runs in this
    // pass if it is already due.
    while (runNext(steadyTime)) {
    }
    rearm();
}

void Scheduler::rearm()
{
    // Without an application there is no timer yet; tasks stay in the map until a later rearm() or
    // runDue().
    if (!QCoreApplication::instance())
        return;
    if (!m_timer) {
        m_timer = new QTimer(QCoreApplication::instance());
        m_timer->setSingleShot(true);
        m_timer->setTimerType(Qt::PreciseTimer);
        QObject::connect(m_timer, &QTimer::timeout, [this] { runDue(Clock::steadyMSecs()); });
    }
    if (Clock::isManual() || m_tasks.empty()) {
        m_timer->stop();
        return;
    }
    qint64 earliest = std::numeric_limits<qint64>::max();
    for (const auto &[id, task] : m_tasks)
        earliest = qMin(earliest, task.due);
    const qint64 wait = earliest - Clock::steadyMSecs();
    // An overdue task gives a negative wait, raised to 0. A wait beyond the int range is cut
    // short; the timer then finds nothing due and is armed again for the rest.
    m_timer->start(int(std::clamp<qint64>(wait, 0, std::numeric_limits<int>::max())));
}

} // namespace platform
