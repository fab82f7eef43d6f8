#include <memory>

#include <QList>

#include <gtest/gtest.h>

#include "platform/services/ManualPhoneCallCenter.h"

namespace {

using platform::ManualPhoneCallCenter;
using platform::PhoneCallCenter;
using CallState = PhoneCallCenter::CallState;

// A watch hears every phone call while it lives and nothing once it is gone, also when a handler drops
// its own watch while it is being told, and a watch that outlives its centre is harmless. Would catch
// a watch still called after destruction (the call screen closed would end calls again).
TEST(PhoneCallCenterTest, WatchesHearCallsWhileTheyLive)
{
    auto center = std::make_unique<ManualPhoneCallCenter>();
    QList<CallState> first;
    QList<CallState> second;
    std::unique_ptr<PhoneCallCenter::Watch> firstWatch =
        center->watch([&](CallState state) { first << state; });
    std::unique_ptr<PhoneCallCenter::Watch> secondWatch;
    secondWatch = center->watch([&](CallState state) {
        second << state;
        secondWatch.reset();
    });
    EXPECT_EQ(center->watchCount(), 2);

    center->simulateCallState(CallState::Incoming);
    EXPECT_EQ(center->watchCount(), 1);
    center->simulateCallState(CallState::Disconnected);
    EXPECT_EQ(first, (QList<CallState>{CallState::Incoming, CallState::Disconnected}));
    EXPECT_EQ(second, QList<CallState>{CallState::Incoming});

    firstWatch.reset();
    EXPECT_EQ(center->watchCount(), 0);
    center->simulateCallState(CallState::Incoming);
    EXPECT_EQ(first.size(), 2);

    std::unique_ptr<PhoneCallCenter::Watch> late = center->watch([](CallState) {});
    center.reset();
    late.reset();
}

} // namespace
