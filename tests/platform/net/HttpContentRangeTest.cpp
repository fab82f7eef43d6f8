#include <gtest/gtest.h>

#include "platform/net/HttpContentRange.h"

using platform::HttpContentRange;

namespace {

struct ContentRangeCase
{
    const char *name;
    QByteArray header;
    bool valid;
    qint64 first;
    qint64 last;
    qint64 total;
};

void PrintTo(const ContentRangeCase &c, std::ostream *os)
{
    *os << c.name;
}

class HttpContentRangeTest : public ::testing::TestWithParam<ContentRangeCase>
{
};

} // namespace

// What a resumed download learns from a 206 or a 416: the part's first and last byte and the file's
// total, or nothing at all. A range that cannot be joined to the part kept before (its last byte
// before its first, at or past the total, a number past 64 bits that would read as 0, or a 416 that
// names no size) is invalid, so that the answer is never spliced into the file.
TEST_P(HttpContentRangeTest, ReadsOnlyRangesThatCanBeJoined)
{
    const ContentRangeCase &c = GetParam();
    const HttpContentRange range = HttpContentRange::parse(c.header);
    EXPECT_EQ(range.valid, c.valid);
    if (!c.valid)
        return;
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
    EXPECT_EQ(range.total, c.total);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, HttpContentRangeTest,
    ::testing::Values(ContentRangeCase{"Part", "bytes 3-5/6", true, 3, 5, 6},
                      ContentRangeCase{"OneByte", "bytes 0-0/1", true, 0, 0, 1},
                      ContentRangeCase{"UnknownTotal", "bytes 1024-2047/*", true, 1024, 2047, -1},
                      ContentRangeCase{"Unsatisfied", "bytes */6", true, -1, -1, 6},
                      ContentRangeCase{"CaseAndBlanks", "  BYTES  1048576-2097151/73400320 ", true, 1048576,
                                       2097151, 73400320},
                      ContentRangeCase{"LargestNumbers",
                                       "bytes 9223372036854775805-9223372036854775806/9223372036854775807",
                                       true, 9223372036854775805, 9223372036854775806, 9223372036854775807},
                      ContentRangeCase{"Empty", "", false, 0, 0, 0},
                      ContentRangeCase{"OtherUnit", "items 3-5/6", false, 0, 0, 0},
                      ContentRangeCase{"NoTotal", "bytes 3-5", false, 0, 0, 0},
                      ContentRangeCase{"OpenEnd", "bytes 3-/6", false, 0, 0, 0},
                      ContentRangeCase{"Negative", "bytes -3-5/6", false, 0, 0, 0},
                      ContentRangeCase{"LastBeforeFirst", "bytes 5-3/6", false, 0, 0, 0},
                      ContentRangeCase{"LastBeforeFirstOfUnknownTotal", "bytes 5-3/*", false, 0, 0, 0},
                      ContentRangeCase{"LastAtTotal", "bytes 3-6/6", false, 0, 0, 0},
                      ContentRangeCase{"UnsatisfiedWithoutSize", "bytes */*", false, 0, 0, 0},
                      ContentRangeCase{"FirstPast64Bits", "bytes 18446744073709551619-18446744073709551620/*",
                                       false, 0, 0, 0},
                      ContentRangeCase{"TotalPast64Bits", "bytes 0-5/99999999999999999999", false, 0, 0, 0},
                      ContentRangeCase{"SeveralRanges", "bytes 0-1,4-5/6", false, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });
