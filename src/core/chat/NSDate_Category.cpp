/*
 * Converts millisecond time stamps to and from QDateTime, words dates for the chat, and compares,
 * shifts and splits them. Functions that depend on the present read it through now(), and
 * questions about a day, week, month or year go through localDay(). The descriptions first choose
 * a pattern or a localized format by elapsed seconds or calendar-day distance, then formatted()
 * renders the date or arg() inserts a number. Two measures stand side by side, fixed lengths such
 * as kDay and calendar days, and they give different answers around midnight, so one can't replace
 * the other. No state is kept between calls.
 */
#include "core/chat/NSDate_Category.h"

#include <cmath>

#include <QLocale>

#include "core/QVLocalizedStrings.h"
#include "core/chat/NSDateFormatter_Category.h"
#include "platform/foundation/Clock.h"

namespace NSDate_Category {

namespace {

QDateTime now()
{
    return platform::Clock::now();
}

QDate localDay(const QDateTime &date)
{
    // The conversion must come before date(): a UTC value of 23:30 already belongs to the next day
    // in a zone two hours ahead.
    return date.toLocalTime().date();
}

QDate today()
{
    return localDay(now());
}

QString text(const char *key)
{
    return QVLocalizedStrings::text(QString::fromLatin1(key));
}

QString formatted(const QDateTime &date, const QString &pattern)
{
    return NSDateFormatter_Category::dateFormatterWithFormat(pattern).stringFromDate(date);
}

// Whole seconds from `date` to now, truncated toward zero.
qint64 secondsAgo(const QDateTime &date)
{
    return date.msecsTo(now()) / 1000;
}

// The shared tail of the two day-based descriptions: `todayText` or `yesterdayText` (each a format
// taking the time text) for those two days, else `otherPattern`.
QString dayDescription(const QDateTime &date, const QString &timePattern, const QString &todayText,
                       const QString &otherPattern, const QString &lastWeekPattern)
{
    // Positive means the past: yesterday gives 1 and tomorrow -1, the opposite sign to
    // formattedTime(). Future days match none of the special cases and end in otherPattern.
    const qint64 days = localDay(date).daysTo(today());
    if (days == 0)
        return todayText.isEmpty() ? formatted(date, timePattern)
                                   : todayText.arg(formatted(date, timePattern));
    if (days == 1)
        return text("NSDateCategory.text7").arg(formatted(date, timePattern));
    // Stops at 6 days, because at 7 the weekday name would be the same as today's. An empty
    // lastWeekPattern switches this step off.
    if (!lastWeekPattern.isEmpty() && days > 1 && days < 7)
        return formatted(date, lastWeekPattern);
    return formatted(date, otherPattern);
}

} // namespace

// ----- Time stamps and the chat time text

double timeIntervalSince1970InMilliSecond(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch());
}

QDateTime dateWithTimeIntervalInMilliSecondSince1970(double timeInterval)
{
    // Accepts either unit and tells them apart by size: 1700000000000 is over the threshold and
    // becomes 1700000000 seconds, while 1700000000 is taken as it is.
    const double seconds = timeInterval > kMilliSecondThreshold ? timeInterval / 1000.0 : timeInterval;
    // Rounding rather than truncating keeps the milliseconds exact after the division above;
    // 1700000000.5 seconds becomes 1700000000500.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000.0)));
}

QString formattedTimeFromTimeInterval(qint64 milliseconds)
{
    return formattedTime(dateWithTimeIntervalInMilliSecondSince1970(double(milliseconds)));
}

bool usesTwelveHourClock()
{
    // Qt spells the am/pm marker "AP", "ap", "A" or "a"; no other time field uses these letters.
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    // Text between single quotes is literal in a Qt format, so an "a" inside it is no am/pm
    // marker. A doubled quote flips the flag twice and leaves it unchanged.
    bool quoted = false;
    for (const QChar c : format) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('a') || c == QLatin1Char('A')))
            return true;
    }
    return false;
}

QString formattedTime(const QDateTime &date)
{
    // Counted from today to the date, so yesterday is -1. Tomorrow is 1 and keeps the full date
    // pattern, which has 24-hour time even in a 12-hour locale.
    const qint64 days = today().daysTo(localDay(date));
    const bool twelveHour = usesTwelveHourClock();
    QString pattern = QStringLiteral("yyyy-MM-dd HH:mm");
    if (days == 0) {
        if (!twelveHour) {
            pattern = QStringLiteral("HH:mm");
        } else {
            // The bands are 0 to 6, 7 to 11, 12 to 17 and 18 to 23; each has its own localized
            // pattern, and the hour must be local to match the text rendered below.
            const int h = date.toLocalTime().time().hour();
            if (h <= 6)
                pattern = text("NSDateCategory.text9");
            else if (h <= 11)
                pattern = text("NSDateCategory.text10");
            else if (h <= 17)
                pattern = text("NSDateCategory.text11");
            else
                pattern = text("NSDateCategory.text12");
        }
    } else if (days == -1) {
        pattern = text(twelveHour ? "NSDateCategory.text13" : "NSDateCategory.text8");
    }
    return formatted(date, pattern);
}

// ----- Relative descriptions

QString timeIntervalDescription(const QDateTime &date)
{
    // The limits rise, so each test relies on the ones before it having failed. A future date
    // gives a negative count and takes the first text, as does anything under 60 seconds. For 7300
    // seconds the hour branch inserts 7300 / 3600 = 2.
    const qint64 s = secondsAgo(date);
    if (s < kMinute)
        return text("NSDateCategory.text1");
    if (s < kHour)
        return text("NSDateCategory.text2").arg(s / kMinute);
    if (s < kDay)
        return text("NSDateCategory.text3").arg(s / kHour);
    if (s < kMonth)
        return text("NSDateCategory.text4").arg(s / kDay);
    // Unlike its neighbours, this localized text is a date pattern for the formatter, not a format
    // with a number to insert.
    if (s < kYear)
        return formatted(date, text("NSDateCategory.text5"));
    return text("NSDateCategory.text6").arg(s / kYear);
}

QString minuteDescription(const QDateTime &date)
{
    // The empty todayText leaves the bare time for today; the last argument turns on the weekday
    // form for dates two to six days back.
    return dayDescription(date, QStringLiteral("ah:mm"), QString(), QStringLiteral("yyyy-MM-dd ah:mm"),
                          QStringLiteral("EEEE ah:mm"));
}

QString formattedDateDescription(const QDateTime &date)
{
    // Elapsed time is tested before the calendar day, so at 01:00 a date of 23:30 yesterday reads
    // as one hour ago, not as yesterday. From six hours on, the calendar day decides.
    const qint64 s = secondsAgo(date);
    if (s < kMinute)
        return text("NSDateCategory.text1");
    if (s < kHour)
        return text("NSDateCategory.text2").arg(s / kMinute);
    if (s < 6 * kHour)
        return text("NSDateCategory.text3").arg(s / kHour);
    return dayDescription(date, QStringLiteral("HH:mm"), text("NSDateCategory.text14"),
                          QStringLiteral("yyyy-MM-dd HH:mm"), QString());
}

// ----- Dates relative to now

QDateTime dateWithDaysFromNow(qint64 days)
{
    return now().addSecs(days * kDay);
}

QDateTime dateWithDaysBeforeNow(qint64 days)
{
    return now().addSecs(-days * kDay);
}

QDateTime dateTomorrow()
{
    return dateWithDaysFromNow(1);
}

QDateTime dateYesterday()
{
    return dateWithDaysBeforeNow(1);
}

QDateTime dateWithHoursFromNow(qint64 hours)
{
    return now().addSecs(hours * kHour);
}

QDateTime dateWithHoursBeforeNow(qint64 hours)
{
    return now().addSecs(-hours * kHour);
}

QDateTime dateWithMinutesFromNow(qint64 minutes)
{
    return now().addSecs(minutes * kMinute);
}

QDateTime dateWithMinutesBeforeNow(qint64 minutes)
{
    return now().addSecs(-minutes * kMinute);
}

// ----- Comparisons

bool isEqualToDateIgnoringTime(const QDateTime &date, const QDateTime &other)
{
    return localDay(date) == localDay(other);
}

bool isToday(const QDateTime &date)
{
    return localDay(date) == today();
}

bool isTomorrow(const QDateTime &date)
{
    return localDay(date) == today().addDays(1);
}

bool isYesterday(const QDateTime &date)
{
    return localDay(date) == today().addDays(-1);
}

bool isSameWeekAsDate(const QDateTime &date, const QDateTime &other)
{
    // Week numbers recur every year, so equal numbers alone would join week 10 of two different
    // years; the limit of under 604800 seconds rules that out. Comparing years instead would split
    // a week that spans New Year.
    return week(date) == week(other) && std::llabs(date.secsTo(other)) < kWeek;
}

bool isThisWeek(const QDateTime &date)
{
    return isSameWeekAsDate(date, now());
}

bool isNextWeek(const QDateTime &date)
{
    // Moves the reference by seven days instead of adding 1 to the week number, which would fail
    // where the numbering restarts after week 52 or 53.
    return isSameWeekAsDate(date, now().addSecs(kWeek));
}

bool isLastWeek(const QDateTime &date)
{
    return isSameWeekAsDate(date, now().addSecs(-kWeek));
}

bool isSameMonthAsDate(const QDateTime &date, const QDateTime &other)
{
    return month(date) == month(other) && year(date) == year(other);
}

bool isThisMonth(const QDateTime &date)
{
    return isSameMonthAsDate(date, now());
}

bool isSameYearAsDate(const QDateTime &date, const QDateTime &other)
{
    return year(date) == year(other);
}

bool isThisYear(const QDateTime &date)
{
    return isSameYearAsDate(date, now());
}

bool isNextYear(const QDateTime &date)
{
    return year(date) == year(now()) + 1;
}

bool isLastYear(const QDateTime &date)
{
    return year(now()) == year(date) + 1;
}

bool isEarlierThanDate(const QDateTime &date, const QDateTime &other)
{
    return date < other;
}

bool isLaterThanDate(const QDateTime &date, const QDateTime &other)
{
    return date > other;
}

bool isInFuture(const QDateTime &date)
{
    return date > now();
}

bool isInPast(const QDateTime &date)
{
    return date < now();
}

bool isTypicallyWeekend(const QDateTime &date)
{
    // Uses the numbering of weekday(), where 1 is Sunday and 7 is Saturday, not Qt's own.
    const int w = weekday(date);
    return w == 1 || w == 7;
}

bool isTypicallyWorkday(const QDateTime &date)
{
    return !isTypicallyWeekend(date);
}

// ----- Adjusting and intervals

QDateTime dateByAddingDays(const QDateTime &date, qint64 days)
{
    return date.addSecs(days * kDay);
}

QDateTime dateBySubtractingDays(const QDateTime &date, qint64 days)
{
    return date.addSecs(-days * kDay);
}

QDateTime dateByAddingHours(const QDateTime &date, qint64 hours)
{
    return date.addSecs(hours * kHour);
}

QDateTime dateBySubtractingHours(const QDateTime &date, qint64 hours)
{
    return date.addSecs(-hours * kHour);
}

QDateTime dateByAddingMinutes(const QDateTime &date, qint64 minutes)
{
    return date.addSecs(minutes * kMinute);
}

QDateTime dateBySubtractingMinutes(const QDateTime &date, qint64 minutes)
{
    return date.addSecs(-minutes * kMinute);
}

QDateTime dateAtStartOfDay(const QDateTime &date)
{
    // startOfDay() yields the first moment that exists on that day, which isn't 00:00 where a
    // daylight-saving change skips midnight.
    return localDay(date).startOfDay();
}

qint64 minutesAfterDate(const QDateTime &date, const QDateTime &other)
{
    // Positive when `date` is the later one. Whole minutes only: 119 seconds gives 1, and -59
    // seconds gives 0.
    return other.secsTo(date) / kMinute;
}

qint64 minutesBeforeDate(const QDateTime &date, const QDateTime &other)
{
    return date.secsTo(other) / kMinute;
}

qint64 hoursAfterDate(const QDateTime &date, const QDateTime &other)
{
    return other.secsTo(date) / kHour;
}

qint64 hoursBeforeDate(const QDateTime &date, const QDateTime &other)
{
    return date.secsTo(other) / kHour;
}

qint64 daysAfterDate(const QDateTime &date, const QDateTime &other)
{
    // Counts full 86400-second spans, so 47 hours gives 1, whatever midnights lie between.
    return other.secsTo(date) / kDay;
}

qint64 daysBeforeDate(const QDateTime &date, const QDateTime &other)
{
    return date.secsTo(other) / kDay;
}

qint64 distanceInDaysToDate(const QDateTime &date, const QDateTime &other)
{
    // Counts midnights crossed: from 23:30 to 00:30 the next day is 1, where daysBeforeDate()
    // gives 0.
    return localDay(date).daysTo(localDay(other));
}

// ----- Calendar parts

int nearestHour()
{
    // Adding half an hour rounds to the closest hour: 10:29 gives 10, 10:30 gives 11, and 23:40
    // wraps to 0.
    return now().addSecs(30 * kMinute).toLocalTime().time().hour();
}

int hour(const QDateTime &date)
{
    return date.toLocalTime().time().hour();
}

int minute(const QDateTime &date)
{
    return date.toLocalTime().time().minute();
}

int seconds(const QDateTime &date)
{
    return date.toLocalTime().time().second();
}

int day(const QDateTime &date)
{
    return localDay(date).day();
}

int month(const QDateTime &date)
{
    return localDay(date).month();
}

int week(const QDateTime &date)
{
    return localDay(date).weekNumber();
}

// Shifts Qt's numbering by one with a wrap: Sunday 7 becomes 1, Monday 1 becomes 2, Saturday 6
// becomes 7.
int weekday(const QDateTime &date)
{
    // Qt counts Monday 1 to Sunday 7.
    return localDay(date).dayOfWeek() % 7 + 1;
}

int nthWeekday(const QDateTime &date)
{
    // Days 1 to 7 hold the first of each weekday, 8 to 14 the second; day 15 gives 14 / 7 + 1 = 3.
    return (localDay(date).day() - 1) / 7 + 1;
}

int year(const QDateTime &date)
{
    return localDay(date).year();
}

} // namespace NSDate_Category
