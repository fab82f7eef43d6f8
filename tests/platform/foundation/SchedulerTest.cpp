#include <gtest/gtest.h>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Scheduler.h"
#include "support/AppHomeFixture.h"

using platform::Clock;
using platform::Scheduler;

class SchedulerTest : public support::AppHomeFixture
{
protected:
    void TearDown() override
    {
        Scheduler::instance().cancelAll(&target);
        Scheduler::instance().cancelAll(&other);
        support::AppHomeFixture::TearDown();
    }
    int target = 0;
    int other = 0;
};

// A 180-second countdown runs its 180 ticks when the manual clock moves, and the clock reads the
// moment of each tick while it runs.
TEST_F(SchedulerTest, CountdownRunsOnManualClock)
{
    int remaining = 180;
    QList<qint64> seenAt;
    const QDateTime start = Clock::now();
    Scheduler::TaskId id = 0;
    id = Scheduler::instance().every(&target, 1000, [&] {
        seenAt << start.msecsTo(Clock::now());
        if (--remaining == 0)
            Scheduler::instance().cancel(id);
    });
    advance(179'500);
    EXPECT_EQ(remaining, 1);
    advance(10'000);
    EXPECT_EQ(remaining, 0);
    EXPECT_EQ(seenAt.first(), 1000);
    EXPECT_EQ(seenAt.last(), 180'000);
    EXPECT_EQ(start.msecsTo(Clock::now()), 189'500);
    EXPECT_FALSE(Scheduler::instance().isPending(id));
}

// Calls run in due order; cancelling a target drops all of its calls and only those.
TEST_F(SchedulerTest, OrderAndCancelByTarget)
{
    QStringList ran;
    Scheduler::instance().after(&target, 300, [&] { ran << "t300"; });
    Scheduler::instance().after(&other, 100, [&] { ran << "o100"; });
    Scheduler::instance().after(&target, 100, [&] { ran << "t100"; });
    Scheduler::instance().every(&target, 50, [&] { ran << "tick"; });
    EXPECT_EQ(Scheduler::instance().pendingCount(&target), 3);
    advance(60);
    Scheduler::instance().cancelAll(&target);
    advance(1000);
    EXPECT_EQ(ran, (QStringList{"tick", "o100"}));
    EXPECT_EQ(Scheduler::instance().pendingCount(&target), 0);
}

// A call scheduled from inside another call at zero delay runs in the same advance.
TEST_F(SchedulerTest, NestedSchedulingRunsInSameAdvance)
{
    QStringList ran;
    Scheduler::instance().after(&target, 10, [&] {
        ran << "outer";
        Scheduler::instance().after(&target, 0, [&] { ran << "inner"; });
    });
    advance(10);
    EXPECT_EQ(ran, (QStringList{"outer", "inner"}));
}
