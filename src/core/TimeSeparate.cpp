/*
 * Turns dates and millisecond server times into texts of fixed patterns, parses texts back and
 * measures days against today. A server time first passes through dateWithTimeIntervalSince1970,
 * which gives an invalid date for an unusable number; format then turns an invalid date into the
 * empty text, so the callers in between need no check. The duration text goes another way and is
 * counted from seconds without a date. The present moment comes from platform::Clock, and no state
 * is kept between calls.
 */
#include "core/TimeSeparate.h"

#include <cmath>

#include <QDate>
#include <QLocale>
#include <QStringList>

#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormatter.h"

namespace {
constexpr qint64 kReferenceDateSeconds = 978307200; // 2001-01-01 00:00 UTC

// The pattern is decoded as UTF-8 because dateToChineseString passes Chinese characters in it.
QString format(const QDateTime &date, const char *pattern)
{
    if (!date.isValid())
        return QString();
    return platform::DateFormatter(QString::fromUtf8(pattern)).stringFromDate(date);
}

QString formatServerTime(double milliseconds, const char *pattern)
{
    return format(TimeSeparate::dateWithTimeIntervalSince1970(milliseconds), pattern);
}

QDate today()
{
    // The conversion to local time must come before date(), since one instant can fall on two
    // days: 20:00 UTC on March 9 is already March 10 at UTC+8.
    return platform::Clock::now().toLocalTime().date();
}

// The integer at the start of `text`, as the day comparison reads each part; 0 when there is none.
int leadingInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == QLatin1Char('-') || trimmed.at(end) == QLatin1Char('+')))
        ++end;
    // Stops at the first character outside ASCII 0 to 9, so "09 10:30" reads 9. The sign counts
    // toward the ten characters taken. Without digits, or above the int range, toInt fails and
    // gives 0.
    while (end < trimmed.size() && trimmed.at(end).unicode() >= '0' && trimmed.at(end).unicode() <= '9' &&
           end < 10)
        ++end;
    return trimmed.left(end).toInt();
}
} // namespace

QDateTime TimeSeparate::dateWithTimeIntervalSince1970(double milliseconds)
{
    // Beyond a few hundred thousand years a date means nothing; keep the conversion defined.
    constexpr double kLimit = 1e16;
    // The limit of 1e16 is far below the 64-bit maximum of about 9.2e18, so the cast below cannot
    // overflow. NaN and the infinities are caught by isfinite.
    if (!std::isfinite(milliseconds) || std::fabs(milliseconds) > kLimit)
        return QDateTime();
    // floor rounds toward the past on both sides of 1970: -0.5 ms becomes -1, where a plain cast
    // would give 0.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(milliseconds))).toLocalTime();
}

QString TimeSeparate::backTimeYear(const QDateTime &date)
{
    return format(date, "yyyy");
}
QString TimeSeparate::backTimeMonth(const QDateTime &date)
{
    return format(date, "MM");
}
QString TimeSeparate::backTimeYearAndMonth(const QDateTime &date)
{
    return format(date, "yyyy-MM");
}
QString TimeSeparate::getTimeYearMonthDay(const QDateTime &date)
{
    return format(date, "yyyy-MM-dd");
}
QString TimeSeparate::dateAllToString(const QDateTime &date)
{
    return format(date, "yyyy-MM-dd HH:mm:ss");
}
QString TimeSeparate::dateToChineseString(const QDateTime &date)
{
    return format(date, "yyyy年MM月dd日 HH:mm");
}

std::optional<QDateTime> TimeSeparate::stringToTime(const QString &text)
{
    return platform::DateFormatter(QStringLiteral("yyyy-MM-dd")).dateFromString(text);
}

std::optional<QDateTime> TimeSeparate::stringAllToDate(const QString &text)
{
    return platform::DateFormatter(QStringLiteral("yyyy-MM-dd HH:mm:ss")).dateFromString(text);
}

QString TimeSeparate::timeAllWithTimeIntervalSince1970(double milliseconds)
{
    return formatServerTime(milliseconds, "yyyy-MM-dd HH:mm");
}

QString TimeSeparate::timeMYDWithTimeIntervalSince1970(double milliseconds)
{
    return formatServerTime(milliseconds, "yyyy-MM-dd");
}

QString TimeSeparate::timeMYD2WithTimeIntervalSince1970(double milliseconds)
{
    return formatServerTime(milliseconds, "yyyy.MM.dd");
}

QString TimeSeparate::timeYYYYMMWithTimeIntervalSince1970(double milliseconds)
{
    return formatServerTime(milliseconds, "yyyyMM");
}

QString TimeSeparate::timeMDWithTimeIntervalSince1970(double milliseconds)
{
    return formatServerTime(milliseconds, "MM-dd");
}

QString TimeSeparate::timeHMWithTimeIntervalSince1970(double milliseconds)
{
    return formatServerTime(milliseconds, "HH:mm");
}

QString TimeSeparate::timeHMSWithTimeIntervalSince1970(double milliseconds)
{
    // A duration, not a moment: counted out in whole seconds, so no time zone or daylight-saving
    // change can shift it and a day or more shows as hours.
    constexpr double kLimitSeconds = 3.6e12; // a billion hours
    // Tested before the cast to qint64 below, which is undefined for NaN or a value out of range.
    // A huge negative time passes here but becomes 0 in the next step.
    if (!std::isfinite(milliseconds) || milliseconds / 1000.0 >= kLimitSeconds)
        return QStringLiteral("--:--:--");
    // Part seconds are dropped: 93789000 ms gives 93789 s, then 93789 / 3600 = 26 hours, 1563 % 60
    // = 3 minutes and 93789 % 60 = 9 seconds, "26:03:09". The width of 2 is a minimum, so longer
    // hour counts are not cut.
    const qint64 seconds = milliseconds > 0 ? qint64(std::floor(milliseconds / 1000.0)) : 0;
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString TimeSeparate::getIsTodayORYMDHMTipString(double milliseconds)
{
    const QDateTime date = dateWithTimeIntervalSince1970(milliseconds);
    // Compares the formatted days, not the distance in hours, so 23:59 yesterday is not today even
    // at 00:01. An invalid date skips this branch and ends as the empty text below.
    if (date.isValid() && getTimeYearMonthDay(date) == getTimeYearMonthDay(platform::Clock::now()))
        return QStringLiteral("今天 %1").arg(format(date, "HH:mm"));
    return format(date, "yyyy/MM/dd HH:mm");
}

int TimeSeparate::compareTime(const QString &dayText)
{
    const QString todayText = getTimeYearMonthDay(platform::Clock::now());
    if (dayText == todayText)
        return 0;
    const QStringList parts = dayText.split(QLatin1Char('-'));
    const QStringList todayParts = todayText.split(QLatin1Char('-'));
    // The first differing part decides, from year to day. With today "2024-03-10", "2024-3-9"
    // matches in year and month and then 9 < 10 returns 1; "2024-03" has no day, reads 0 there and
    // also returns 1.
    for (int i = 0; i < 3; ++i) {
        const int part = i < parts.size() ? leadingInteger(parts.at(i)) : 0;
        const int todayPart = leadingInteger(todayParts.value(i));
        if (part != todayPart)
            return part < todayPart ? 1 : 2;
    }
    // Reached when the three numbers match but the texts differ, as "2024-3-10" does on
    // 2024-03-10.
    return 2;
}

qint32 TimeSeparate::calculateDayNymberToToday(const QString &dayText)
{
    // Counted on the calendar: a day that holds a daylight-saving change still counts as one.
    const QDate day = QLocale::c().toDate(dayText, QStringLiteral("yyyy-MM-dd"));
    // daysTo counts from the day forward to today, which makes past days positive: March 9 seen
    // from March 10 gives 1.
    if (day.isValid())
        return qint32(day.daysTo(today()));
    const qint64 todayMidnight = QDateTime(today(), QTime(0, 0)).toSecsSinceEpoch();
    return qint32(todayMidnight - kReferenceDateSeconds) / 86400;
}

QString TimeSeparate::backLastWeekSeven()
{
    // dayOfWeek counts Monday 1 to Sunday 7: exactly the days back to the previous Sunday.
    const QDate date = today();
    // On Wednesday 2024-03-13 this goes back 3 days to "20240310"; on Sunday 2024-03-17 it goes
    // back 7 days to the same date, so a week counts as closed from the Monday after it.
    return QLocale::c().toString(date.addDays(-date.dayOfWeek()), QStringLiteral("yyyyMMdd"));
}
