#include <gtest/gtest.h>

#include <QString>

#include "platform/services/XmppStamp.h"

using platform::xmppStampMSecs;

namespace {

struct StampCase
{
    const char *name;
    const char *stamp;
    qint64 msecs; // 0: not a time
};

class XmppStampTest : public ::testing::TestWithParam<StampCase>
{
};

// The stamps an archive result or a delay carries, in the forms the standard allows, and what a
// damaged or hostile one reads as: no time, which the client replaces with the time it arrived.
TEST_P(XmppStampTest, ReadsTheTimeOfAStamp)
{
    EXPECT_EQ(xmppStampMSecs(QString::fromUtf8(GetParam().stamp)), GetParam().msecs);
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, XmppStampTest,
    ::testing::Values(StampCase{"Utc", "2026-09-01T08:15:30Z", 1788250530000},
                      StampCase{"Milliseconds", "2026-09-01T08:15:30.125Z", 1788250530125},
                      StampCase{"Offset", "2026-09-01T16:15:30+08:00", 1788250530000},
                      StampCase{"Empty", "", 0}, StampCase{"NotADate", "yesterday", 0},
                      StampCase{"MonthThirteen", "2026-13-01T08:15:30Z", 0},
                      StampCase{"TrailingText", "2026-09-01T08:15:30Zjunk", 0}),
    [](const ::testing::TestParamInfo<StampCase> &info) { return std::string(info.param.name); });

} // namespace
