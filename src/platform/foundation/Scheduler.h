#pragma once

#include <functional>
#include <map>

#include <QObject>

class QTimer;

namespace platform {

// Delayed calls and repeating timers tied to a target. Everything a target scheduled is cancelled in
// one call (a screen does it in its teardown), so no callback outlives its owner. Calls run on the
// main thread; with the manual clock they run only when the clock is advanced.
class Scheduler
{
public:
    using TaskId = quint64;

    static Scheduler &instance();

    TaskId after(const void *target, qint64 delayMSecs, std::function<void()> call);
    TaskId every(const void *target, qint64 intervalMSecs, std::function<void()> call);
    void cancel(TaskId id);
    void cancelAll(const void *target);
    int pendingCount(const void *target) const;
    bool isPending(TaskId id) const;

    // Runs every call due at or before `steadyTime` (manual clock); used by Clock::advance.
    void runDue(qint64 steadyTime);
    // Re-arms the real timer after the clock changed mode.
    void rearm();

private:
    Scheduler();
    struct Task
    {
        const void *target;
        qint64 due;
        qint64 interval; // 0: once
        std::function<void()> call;
    };
    TaskId add(const void *target, qint64 delay, qint64 interval, std::function<void()> call);
    bool runNext(qint64 steadyTime);

    std::map<TaskId, Task> m_tasks;
    TaskId m_nextId = 1;
    QTimer *m_timer = nullptr;
};

} // namespace platform
