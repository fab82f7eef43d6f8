/*
 * Compares date texts, strict parsing and MD5 digests with fixed expected values, so a change in
 * any of these formats shows up as a failed comparison.
 */
#include <gtest/gtest.h>

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Digest.h"

using platform::DateFormatter;

struct FormatCase
{
    const char *pattern;
    const char *expected;
};

class DateFormatterFormatTest : public ::testing::TestWithParam<FormatCase>
{
};

// Patterns in the app's Unicode notation format the same moment as the server's texts expect.
TEST_P(DateFormatterFormatTest, Formats)
{
    // Month, day, minute and second are single digits so that missing padding shows, and hour 14
    // tells HH (14) from hh (02); the 45 milliseconds must print as 045 under SSS.
    const QDateTime moment(QDate(2026, 3, 5), QTime(14, 7, 9, 45));
    EXPECT_EQ(DateFormatter(GetParam().pattern).stringFromDate(moment),
              QString::fromUtf8(GetParam().expected));
}

// Cases are named by index, case0 onwards, because the patterns hold spaces and punctuation that
// GoogleTest does not accept in a test name.
INSTANTIATE_TEST_SUITE_P(Patterns, DateFormatterFormatTest,
                         ::testing::Values(FormatCase{"yyyy-MM-dd HH:mm:ss", "2026-03-05 14:07:09"},
                                           FormatCase{"MM月dd日", "03月05日"},
                                           FormatCase{"yyyy-MM-dd'T'HH:mm", "2026-03-05T14:07"},
                                           FormatCase{"EEEE", "Thursday"},
                                           FormatCase{"HH:mm:ss.SSS", "14:07:09.045"},
                                           // "h" counts 1 to 12 with or without an am/pm marker.
                                           FormatCase{"下午 h:mm", "下午 2:07"},
                                           FormatCase{"hh:mm 'h'", "02:07 h"},
                                           FormatCase{"h:mm a", "2:07 PM"}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// Parsing is strict and round-trips; partial or wrong texts give none.
TEST(DateFormatterTest, ParsesStrictly)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm");
    const auto parsed = formatter.dateFromString("2026-12-14 08:30");
    // Stops the test here on a failed parse, since the next line dereferences the optional.
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, QDateTime(QDate(2026, 12, 14), QTime(8, 30)));
    EXPECT_FALSE(formatter.dateFromString("2026-12-14").has_value());
    // The shape fits the pattern, but month 13 must be refused, not rolled over into January 2027.
    EXPECT_FALSE(formatter.dateFromString("2026-13-14 08:30").has_value());
    EXPECT_FALSE(formatter.dateFromString("").has_value());
}

TEST(DigestTest, Md5Hex)
{
    EXPECT_EQ(platform::Digest::md5Hex(QByteArray()), "d41d8cd98f00b204e9800998ecf8427e");
    // Text is hashed as its UTF-8 bytes; hashing QString's UTF-16 storage would give another
    // digest.
    EXPECT_EQ(platform::Digest::md5Hex(QStringLiteral("123456")), "e10adc3949ba59abbe56e057f20f883e");
}
