#include <gtest/gtest.h>

#include "core/chat/QVCallSummary.h"
#include "platform/services/ImCallSession.h"

namespace {

using platform::ImCallSession;

// The running time is shown unpadded: seconds alone behind "00:", then minutes, then hours, with
// each part rolling over at its boundary. Would catch zero padding, a wrong boundary at 60 s or
// 3600 s, or minutes counted from the whole time instead of what the hours leave.
TEST(QVCallSummaryTest, DurationTextIsUnpadded)
{
    const struct
    {
        int seconds;
        const char *text;
    } cases[] = {
        {0, "00:0"},     {5, "00:5"},     {59, "00:59"},   {60, "1:0"},       {65, "1:5"},
        {3599, "59:59"}, {3600, "1:0:0"}, {3725, "1:2:5"}, {36061, "10:1:1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QVCallSummary::durationText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

// A call that never reached one connected second says why it ended (cancelled, rejected, busy); any
// other reason, or any call that ran a second, is over. Would catch the reasons mixed up, or a
// connected call that was hung up read as cancelled.
TEST(QVCallSummaryTest, SummaryFollowsReasonAndDuration)
{
    const struct
    {
        int reason;
        int timeLength;
        const char *key;
    } cases[] = {
        {ImCallSession::Hangup, 0, "call.cancel"}, {ImCallSession::Reject, 0, "call.rejected"},
        {ImCallSession::Busy, 0, "call.in"},       {ImCallSession::NoResponse, 0, "call.over"},
        {ImCallSession::NoReason, 0, "call.over"}, {ImCallSession::Failure, 0, "call.over"},
        {ImCallSession::Hangup, 1, "call.over"},   {ImCallSession::Reject, 1, "call.over"},
        {ImCallSession::Busy, 65, "call.over"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(QVCallSummary::summaryKey(c.reason, c.timeLength), c.key)
            << c.reason << " after " << c.timeLength << " s";
}

} // namespace
