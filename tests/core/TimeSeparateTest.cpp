#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include <gtest/gtest.h>

#include "core/ScopedTimeZone.h"
#include "core/ShanghaiZoneFixture.h"
#include "core/TimeSeparate.h"
#include "platform/foundation/Clock.h"
#include "support/CasePrinters.h"

namespace {

// Parameterised cases print as their scenario in test names and failures.
using scenario_cases::PrintTo;

// Server time of a local wall-clock moment in the device zone.
double serverTime(int year, int month, int day, int hour, int minute)
{
    return double(QDateTime(QDate(year, month, day), QTime(hour, minute)).toMSecsSinceEpoch());
}

void setToday(int year, int month, int day, int hour = 10, int minute = 0)
{
    platform::Clock::useManual(QDateTime(QDate(year, month, day), QTime(hour, minute)));
}

// Runs in Asia/Shanghai (see the fixture); the clock starts at 2026-03-15 10:00 local time.
class TimeSeparateTest : public ShanghaiZoneFixture
{
};

// ----- Server times

struct ServerTimeCase
{
    const char *scenario;
    std::function<QString(double)> format;
    double milliseconds;
    QString expected;
};

class TimeSeparateServerTimeTest : public TimeSeparateTest,
                                   public ::testing::WithParamInterface<ServerTimeCase>
{
};

// Each server-time pattern reads the moment in the device's zone: a UTC reading would put the
// 00:30 record of 1 March into the February picture folder and shift every shown time.
TEST_P(TimeSeparateServerTimeTest, FormatsInTheDeviceZone)
{
    const ServerTimeCase &c = GetParam();
    EXPECT_EQ(c.format(c.milliseconds), c.expected) << c.scenario;
}

const double kSample = 1773549296789.0; // 2026-03-15 12:34:56.789 in Shanghai

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeSeparateServerTimeTest,
    ::testing::Values(
        ServerTimeCase{"epoch", TimeSeparate::timeAllWithTimeIntervalSince1970, 0, "1970-01-01 08:00"},
        ServerTimeCase{"all", TimeSeparate::timeAllWithTimeIntervalSince1970, kSample, "2026-03-15 12:34"},
        ServerTimeCase{"day", TimeSeparate::timeMYDWithTimeIntervalSince1970, kSample, "2026-03-15"},
        ServerTimeCase{"dotted day", TimeSeparate::timeMYD2WithTimeIntervalSince1970, kSample, "2026.03.15"},
        ServerTimeCase{"month folder", TimeSeparate::timeYYYYMMWithTimeIntervalSince1970, kSample, "202603"},
        ServerTimeCase{"month folder after local midnight", TimeSeparate::timeYYYYMMWithTimeIntervalSince1970,
                       1772296200000.0 /* 2026-02-28 16:30 UTC */, "202603"},
        ServerTimeCase{"month and day", TimeSeparate::timeMDWithTimeIntervalSince1970, kSample, "03-15"},
        ServerTimeCase{"hour and minute", TimeSeparate::timeHMWithTimeIntervalSince1970, kSample, "12:34"},
        ServerTimeCase{"not a number", TimeSeparate::timeAllWithTimeIntervalSince1970,
                       std::numeric_limits<double>::quiet_NaN(), ""}));

// ----- Durations

struct DurationCase
{
    const char *scenario;
    double milliseconds;
    QString expected;
};

class TimeSeparateDurationTest : public TimeSeparateTest, public ::testing::WithParamInterface<DurationCase>
{
};

// The remaining time of a download is a duration: read as a time of day in the device zone it would
// gain eight hours, and past a day it would wrap to a small number. No speed yet means not known.
TEST_P(TimeSeparateDurationTest, FormatsARemainingTimeAsHoursMinutesSeconds)
{
    EXPECT_EQ(TimeSeparate::timeHMSWithTimeIntervalSince1970(GetParam().milliseconds), GetParam().expected)
        << GetParam().scenario;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeSeparateDurationTest,
    ::testing::Values(DurationCase{"zero", 0, "00:00:00"}, DurationCase{"under a second", 999, "00:00:00"},
                      DurationCase{"an hour and more", 3723000, "01:02:03"},
                      DurationCase{"more than a day", (26 * 3600 + 189) * 1000.0, "26:03:09"},
                      DurationCase{"negative", -5000, "00:00:00"},
                      DurationCase{"infinite", std::numeric_limits<double>::infinity(), "--:--:--"},
                      DurationCase{"not a number", std::numeric_limits<double>::quiet_NaN(), "--:--:--"}));

// ----- Dates and day texts

// The date patterns round-trip, a text in the wrong shape gives no date, and no date gives no text.
TEST_F(TimeSeparateTest, FormatsAndParsesDates)
{
    const QDateTime date(QDate(2026, 3, 5), QTime(7, 8, 9));
    EXPECT_EQ(TimeSeparate::backTimeYear(date), "2026");
    EXPECT_EQ(TimeSeparate::backTimeMonth(date), "03");
    EXPECT_EQ(TimeSeparate::backTimeYearAndMonth(date), "2026-03");
    EXPECT_EQ(TimeSeparate::getTimeYearMonthDay(date), "2026-03-05");
    EXPECT_EQ(TimeSeparate::dateAllToString(date), "2026-03-05 07:08:09");
    EXPECT_EQ(TimeSeparate::dateToChineseString(date), "2026年03月05日 07:08");
    EXPECT_EQ(TimeSeparate::getTimeYearMonthDay(QDateTime()), "");

    EXPECT_EQ(TimeSeparate::stringToTime("2026-03-05"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    EXPECT_EQ(TimeSeparate::stringAllToDate("2026-03-05 07:08:09"), date);
    EXPECT_EQ(TimeSeparate::stringToTime("05.03.2026"), std::nullopt);
    EXPECT_EQ(TimeSeparate::stringAllToDate("2026-03-05"), std::nullopt);
}

// Handed-in homework shows "今天" only for today's local day, up to its last minute.
TEST_F(TimeSeparateTest, TodayTextOnlyForTodaysLocalDay)
{
    EXPECT_EQ(TimeSeparate::getIsTodayORYMDHMTipString(serverTime(2026, 3, 15, 23, 59)), "今天 23:59");
    EXPECT_EQ(TimeSeparate::getIsTodayORYMDHMTipString(serverTime(2026, 3, 15, 0, 0)), "今天 00:00");
    EXPECT_EQ(TimeSeparate::getIsTodayORYMDHMTipString(serverTime(2026, 3, 14, 23, 59)), "2026/03/14 23:59");
}

struct CompareCase
{
    QString dayText;
    int expected;
};

class TimeSeparateCompareTest : public TimeSeparateTest, public ::testing::WithParamInterface<CompareCase>
{
};

// A pinned period is current while its start is not later and its end not earlier than today; a
// wrong answer pins or unpins resources on the wrong days. Today is 2026-03-15.
TEST_P(TimeSeparateCompareTest, ComparesADayTextWithToday)
{
    EXPECT_EQ(TimeSeparate::compareTime(GetParam().dayText), GetParam().expected)
        << qPrintable(GetParam().dayText);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeSeparateCompareTest,
                         ::testing::Values(CompareCase{"2026-03-15", 0}, CompareCase{"2026-3-15", 2},
                                           CompareCase{"2026-03-14", 1}, CompareCase{"2026-03-16", 2},
                                           CompareCase{"2026-02-28", 1}, CompareCase{"2027-01-01", 2},
                                           CompareCase{"2025-12-31", 1}, CompareCase{"", 1},
                                           CompareCase{"2026", 1}, CompareCase{"soon", 1}));

// A consultation whose end day lies before today is expired: today 0, past days positive, future
// negative; a missing day counts as long past.
TEST_F(TimeSeparateTest, CountsDaysToToday)
{
    EXPECT_EQ(TimeSeparate::calculateDayNymberToToday("2026-03-15"), 0);
    EXPECT_EQ(TimeSeparate::calculateDayNymberToToday("2026-02-13"), 30);
    EXPECT_EQ(TimeSeparate::calculateDayNymberToToday("2026-03-16"), -1);
    // From 2001-01-01 00:00 UTC to 2026-03-15 00:00 in Shanghai: 9203 whole days.
    EXPECT_EQ(TimeSeparate::calculateDayNymberToToday(""), 9203);
}

struct LastSundayCase
{
    int day; // of March 2026; the 15th is a Sunday
    QString expected;
};

class TimeSeparateLastSundayTest : public TimeSeparateTest,
                                   public ::testing::WithParamInterface<LastSundayCase>
{
};

// The weekly report is of the last full Monday-to-Sunday week: on a Sunday that is the Sunday before.
TEST_P(TimeSeparateLastSundayTest, GivesTheSundayClosingTheLastWeek)
{
    setToday(2026, 3, GetParam().day);
    EXPECT_EQ(TimeSeparate::backLastWeekSeven(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeSeparateLastSundayTest,
                         ::testing::Values(LastSundayCase{15, "20260308"}, LastSundayCase{16, "20260315"},
                                           LastSundayCase{18, "20260315"}, LastSundayCase{21, "20260315"},
                                           LastSundayCase{22, "20260315"}));

// In a zone with daylight saving, the day of the spring change has 23 hours: counting days by
// seconds made 1 March one day short on the 15th, and stepping back by 86,400-second days just after
// midnight landed on the Saturday before the Sunday.
TEST_F(TimeSeparateTest, DayArithmeticHoldsAcrossDaylightSavingChanges)
{
    ScopedTimeZone newYork("America/New_York"); // clocks go forward on 2026-03-08, back on 2026-11-01

    setToday(2026, 3, 15, 0, 30);
    EXPECT_EQ(TimeSeparate::calculateDayNymberToToday("2026-03-01"), 14);
    EXPECT_EQ(TimeSeparate::calculateDayNymberToToday("2026-03-08"), 7);
    EXPECT_EQ(TimeSeparate::backLastWeekSeven(), "20260308");
    EXPECT_EQ(TimeSeparate::timeHMSWithTimeIntervalSince1970(3723000), "01:02:03");

    setToday(2026, 3, 9, 0, 30);
    EXPECT_EQ(TimeSeparate::backLastWeekSeven(), "20260308");

    setToday(2026, 11, 2, 23, 30);
    EXPECT_EQ(TimeSeparate::calculateDayNymberToToday("2026-10-31"), 2);
    EXPECT_EQ(TimeSeparate::backLastWeekSeven(), "20261101");
}

} // namespace
