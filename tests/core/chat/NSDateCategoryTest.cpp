#include <memory>

#include <QLocale>

#include <gtest/gtest.h>

#include "core/ScopedTimeZone.h"
#include "core/chat/NSDate_Category.h"
#include "platform/foundation/Clock.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

QDateTime at(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// Puts the process into a locale for its lifetime.
class ScopedLocale
{
public:
    explicit ScopedLocale(const QLocale &locale) : m_previous(QLocale()) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(m_previous); }
    ScopedLocale(const ScopedLocale &) = delete;
    ScopedLocale &operator=(const ScopedLocale &) = delete;

private:
    QLocale m_previous;
};

struct FormattedTimeCase
{
    const char *scenario;
    const char *zone;
    QLocale::Language language;
    QLocale::Territory territory;
    QDateTime now;    // local wall clock in `zone`
    QDateTime moment; // local wall clock in `zone`
    QString expected;
};

class FormattedTimeTest : public support::AppHomeFixture,
                          public ::testing::WithParamInterface<FormattedTimeCase>
{
};

// The chat time text picks its pattern by calendar day: a time of today shows the time (in a
// 12-hour locale with its band of the day), yesterday the yesterday pattern, any other day the full
// date. Counting hours from today's midnight instead would show 23:30 yesterday as today, the day
// before yesterday as yesterday across a 23-hour day, and tomorrow's 00:30 as today.
TEST_P(FormattedTimeTest, PicksThePatternByCalendarDay)
{
    const FormattedTimeCase &c = GetParam();
    const ScopedTimeZone zone(c.zone);
    const ScopedLocale locale(QLocale(c.language, c.territory));
    // The wall-clock values were made before the zone was set; rebuild them in it.
    platform::Clock::useManual(QDateTime(c.now.date(), c.now.time()));
    const QDateTime moment(c.moment.date(), c.moment.time());

    EXPECT_EQ(NSDate_Category::formattedTime(moment), c.expected);
    EXPECT_EQ(NSDate_Category::formattedTimeFromTimeInterval(moment.toMSecsSinceEpoch()), c.expected);
}

constexpr auto kChinese = QLocale::Chinese;
constexpr auto kChina = QLocale::China;
constexpr auto kEnglish = QLocale::English;
constexpr auto kUS = QLocale::UnitedStates;
const char *const kShanghai = "Asia/Shanghai";
const char *const kBerlin = "Europe/Berlin";

INSTANTIATE_TEST_SUITE_P(
    Days, FormattedTimeTest,
    ::testing::Values(
        FormattedTimeCase{"24-hour, today in the morning", kShanghai, kChinese, kChina,
                          at(2026, 3, 15, 10, 0), at(2026, 3, 15, 9, 5), QStringLiteral("09:05")},
        FormattedTimeCase{"24-hour, today at midnight", kShanghai, kChinese, kChina, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 15, 0, 0), QStringLiteral("00:00")},
        FormattedTimeCase{"24-hour, later today", kShanghai, kChinese, kChina, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 15, 23, 59), QStringLiteral("23:59")},
        FormattedTimeCase{"24-hour, yesterday 23:30 is yesterday", kShanghai, kChinese, kChina,
                          at(2026, 3, 15, 10, 0), at(2026, 3, 14, 23, 30), QStringLiteral("昨天 23:30")},
        FormattedTimeCase{"24-hour, yesterday morning", kShanghai, kChinese, kChina, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 14, 0, 0), QStringLiteral("昨天 00:00")},
        FormattedTimeCase{"24-hour, the day before yesterday", kShanghai, kChinese, kChina,
                          at(2026, 3, 15, 0, 30), at(2026, 3, 13, 23, 59),
                          QStringLiteral("2026-03-13 23:59")},
        FormattedTimeCase{"24-hour, tomorrow just after midnight", kShanghai, kChinese, kChina,
                          at(2026, 3, 15, 10, 0), at(2026, 3, 16, 0, 30), QStringLiteral("2026-03-16 00:30")},
        FormattedTimeCase{"24-hour, on new year's day", kShanghai, kChinese, kChina, at(2027, 1, 1, 10, 0),
                          at(2027, 1, 1, 8, 0), QStringLiteral("08:00")},
        FormattedTimeCase{"24-hour, new year's eve seen on new year's day", kShanghai, kChinese, kChina,
                          at(2027, 1, 1, 10, 0), at(2026, 12, 31, 22, 0), QStringLiteral("昨天 22:00")},
        FormattedTimeCase{"24-hour, on new year's eve", kShanghai, kChinese, kChina, at(2026, 12, 31, 10, 0),
                          at(2026, 12, 31, 23, 0), QStringLiteral("23:00")}),
    [](const auto &info) { return std::to_string(info.index); });

INSTANTIATE_TEST_SUITE_P(
    TwelveHourBands, FormattedTimeTest,
    ::testing::Values(
        FormattedTimeCase{"12-hour, 06:59 is night", kShanghai, kEnglish, kUS, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 15, 6, 59), QStringLiteral("凌晨 6:59")},
        FormattedTimeCase{"12-hour, 07:00 is morning", kShanghai, kEnglish, kUS, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 15, 7, 0), QStringLiteral("上午 7:00")},
        FormattedTimeCase{"12-hour, 11:59 is morning", kShanghai, kEnglish, kUS, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 15, 11, 59), QStringLiteral("上午 11:59")},
        FormattedTimeCase{"12-hour, 13:00 is afternoon", kShanghai, kEnglish, kUS, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 15, 13, 0), QStringLiteral("下午 1:00")},
        FormattedTimeCase{"12-hour, 18:00 is evening", kShanghai, kEnglish, kUS, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 15, 18, 0), QStringLiteral("晚上 6:00")},
        FormattedTimeCase{"12-hour, yesterday 23:30", kShanghai, kEnglish, kUS, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 14, 23, 30), QStringLiteral("昨天 PM 11:30")},
        FormattedTimeCase{"12-hour, tomorrow 00:30", kShanghai, kEnglish, kUS, at(2026, 3, 15, 10, 0),
                          at(2026, 3, 16, 0, 30), QStringLiteral("2026-03-16 00:30")}),
    [](const auto &info) { return std::to_string(info.index); });

// Berlin moves its clocks on 29 March 2026 (a 23-hour day) and 25 October 2026 (a 25-hour day).
INSTANTIATE_TEST_SUITE_P(
    DaylightSaving, FormattedTimeTest,
    ::testing::Values(
        FormattedTimeCase{"after a 23-hour day, the day before yesterday stays a date", kBerlin, kChinese,
                          kChina, at(2026, 3, 30, 10, 0), at(2026, 3, 28, 23, 30),
                          QStringLiteral("2026-03-28 23:30")},
        FormattedTimeCase{"the 23-hour day as yesterday", kBerlin, kChinese, kChina, at(2026, 3, 30, 0, 30),
                          at(2026, 3, 29, 0, 30), QStringLiteral("昨天 00:30")},
        FormattedTimeCase{"the 25-hour day as yesterday", kBerlin, kChinese, kChina, at(2026, 10, 26, 10, 0),
                          at(2026, 10, 25, 0, 30), QStringLiteral("昨天 00:30")},
        FormattedTimeCase{"late on the 25-hour day is today", kBerlin, kChinese, kChina,
                          at(2026, 10, 25, 1, 0), at(2026, 10, 25, 23, 30), QStringLiteral("23:30")}),
    [](const auto &info) { return std::to_string(info.index); });

class NSDateCategoryTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        m_zone = std::make_unique<ScopedTimeZone>("Asia/Shanghai");
        AppHomeFixture::SetUp();
        m_locale = std::make_unique<ScopedLocale>(QLocale(QLocale::Chinese, QLocale::China));
    }
    void TearDown() override
    {
        m_locale.reset();
        AppHomeFixture::TearDown();
        m_zone.reset();
    }

private:
    std::unique_ptr<ScopedTimeZone> m_zone;
    std::unique_ptr<ScopedLocale> m_locale;
};

// A present-day stamp in milliseconds and the same moment in seconds give one date; the threshold
// itself is still seconds, so a unit mix-up would put a 1974 date 1000 times too late.
TEST_F(NSDateCategoryTest, TakesLargeStampsAsMillisecondsAndSmallOnesAsSeconds)
{
    using NSDate_Category::dateWithTimeIntervalInMilliSecondSince1970;
    EXPECT_EQ(dateWithTimeIntervalInMilliSecondSince1970(1400000000000.0).toSecsSinceEpoch(), 1400000000);
    EXPECT_EQ(dateWithTimeIntervalInMilliSecondSince1970(1400000000.0).toSecsSinceEpoch(), 1400000000);
    EXPECT_EQ(dateWithTimeIntervalInMilliSecondSince1970(140000000000.0).toSecsSinceEpoch(), 140000000000);
    EXPECT_EQ(dateWithTimeIntervalInMilliSecondSince1970(0).toMSecsSinceEpoch(), 0);
    EXPECT_EQ(NSDate_Category::timeIntervalSince1970InMilliSecond(QDateTime::fromMSecsSinceEpoch(1234567)),
              1234567.0);
}

// Minutes and hours are filled in as whole numbers in both descriptions: 90 s is "1分钟前", never
// "1.5分钟前"; past six hours the short one turns to today and yesterday by calendar day.
TEST_F(NSDateCategoryTest, DescriptionsCountWholeUnits)
{
    const QDateTime now = platform::Clock::now(); // 2026-03-15 10:00
    EXPECT_EQ(NSDate_Category::timeIntervalDescription(now.addSecs(-30)), QStringLiteral("刚刚"));
    EXPECT_EQ(NSDate_Category::timeIntervalDescription(now.addSecs(30)), QStringLiteral("刚刚"));
    EXPECT_EQ(NSDate_Category::timeIntervalDescription(now.addSecs(-90)), QStringLiteral("1分钟前"));
    EXPECT_EQ(NSDate_Category::timeIntervalDescription(now.addSecs(-9000)), QStringLiteral("2小时前"));
    EXPECT_EQ(NSDate_Category::timeIntervalDescription(now.addDays(-3)), QStringLiteral("3天前"));
    EXPECT_EQ(NSDate_Category::timeIntervalDescription(now.addDays(-800)), QStringLiteral("2年前"));

    EXPECT_EQ(NSDate_Category::formattedDateDescription(now.addSecs(-90)), QStringLiteral("1分钟前"));
    EXPECT_EQ(NSDate_Category::formattedDateDescription(now.addSecs(-9000)), QStringLiteral("2小时前"));
    EXPECT_EQ(NSDate_Category::formattedDateDescription(at(2026, 3, 15, 1, 0)), QStringLiteral("今天 01:00"));
    EXPECT_EQ(NSDate_Category::formattedDateDescription(at(2026, 3, 14, 20, 0)),
              QStringLiteral("昨天 20:00"));
    EXPECT_EQ(NSDate_Category::formattedDateDescription(at(2026, 3, 13, 20, 0)),
              QStringLiteral("2026-03-13 20:00"));
}

// Yesterday is the calendar day before today even after a 23-hour day, where "the day strings lie
// exactly 86400 s apart" would fail and show a full date.
TEST_F(NSDateCategoryTest, YesterdayAfterADaylightSavingChangeIsStillYesterday)
{
    const ScopedTimeZone berlin("Europe/Berlin");
    platform::Clock::useManual(at(2026, 3, 30, 10, 0));
    EXPECT_EQ(NSDate_Category::formattedDateDescription(at(2026, 3, 29, 9, 0)), QStringLiteral("昨天 09:00"));
    EXPECT_TRUE(NSDate_Category::isYesterday(at(2026, 3, 29, 9, 0)));
    EXPECT_FALSE(NSDate_Category::isYesterday(at(2026, 3, 28, 23, 30)));
    EXPECT_TRUE(NSDate_Category::isToday(at(2026, 3, 30, 0, 0)));
    EXPECT_TRUE(NSDate_Category::isTomorrow(at(2026, 3, 31, 23, 59)));
    EXPECT_EQ(NSDate_Category::distanceInDaysToDate(at(2026, 3, 28, 23, 0), at(2026, 3, 30, 1, 0)), 2);
}

// Week tests need the same week number and less than a week between: the same week number a year
// apart is another week.
TEST_F(NSDateCategoryTest, SameWeekNeedsTheDatesCloseTogether)
{
    EXPECT_TRUE(NSDate_Category::isSameWeekAsDate(at(2026, 3, 16, 9, 0), at(2026, 3, 22, 20, 0)));
    EXPECT_FALSE(NSDate_Category::isSameWeekAsDate(at(2026, 3, 16, 9, 0), at(2027, 3, 22, 9, 0)));
    EXPECT_EQ(NSDate_Category::weekday(at(2026, 3, 15, 9, 0)), 1); // a Sunday
    EXPECT_TRUE(NSDate_Category::isTypicallyWeekend(at(2026, 3, 14, 9, 0)));
    EXPECT_TRUE(NSDate_Category::isTypicallyWorkday(at(2026, 3, 16, 9, 0)));
    EXPECT_EQ(NSDate_Category::nthWeekday(at(2026, 3, 15, 9, 0)), 3);
}

} // namespace
