#pragma once

#include <optional>

#include <QDateTime>
#include <QString>

// The app's date patterns in one place: formats dates and server times (milliseconds since
// 1970-01-01 00:00 UTC) in the device's time zone, parses day texts back, and compares days with
// today on the calendar (a day is a day, also across daylight-saving changes). "Now" and "today"
// come from the app's clock.
class TimeSeparate
{
public:
    TimeSeparate() = delete;

    // A server time as a date; invalid for a value that is not a finite number.
    static QDateTime dateWithTimeIntervalSince1970(double milliseconds);

    // Formatting a date; the empty text for an invalid date.
    static QString backTimeYear(const QDateTime &date);         // "yyyy"
    static QString backTimeMonth(const QDateTime &date);        // "MM"
    static QString backTimeYearAndMonth(const QDateTime &date); // "yyyy-MM"
    static QString getTimeYearMonthDay(const QDateTime &date);  // "yyyy-MM-dd"
    static QString dateAllToString(const QDateTime &date);      // "yyyy-MM-dd HH:mm:ss"
    static QString dateToChineseString(const QDateTime &date);  // "yyyy年MM月dd日 HH:mm"

    // Parsing a text; none when the text does not match the pattern.
    static std::optional<QDateTime> stringToTime(const QString &text);    // "yyyy-MM-dd", 00:00
    static std::optional<QDateTime> stringAllToDate(const QString &text); // "yyyy-MM-dd HH:mm:ss"

    // Formatting a server time in milliseconds.
    static QString timeAllWithTimeIntervalSince1970(double milliseconds);    // "yyyy-MM-dd HH:mm"
    static QString timeMYDWithTimeIntervalSince1970(double milliseconds);    // "yyyy-MM-dd"
    static QString timeMYD2WithTimeIntervalSince1970(double milliseconds);   // "yyyy.MM.dd"
    static QString timeYYYYMMWithTimeIntervalSince1970(double milliseconds); // "yyyyMM"
    static QString timeMDWithTimeIntervalSince1970(double milliseconds);     // "MM-dd"
    static QString timeHMWithTimeIntervalSince1970(double milliseconds);     // "HH:mm"
    // A duration in milliseconds (the remaining time of a download) as hours, minutes and seconds,
    // "HH:mm:ss" with hours past 23 kept ("26:03:09"); "--:--:--" when the time is not known (not
    // finite, as with no measured speed yet). Negative durations read as zero.
    static QString timeHMSWithTimeIntervalSince1970(double milliseconds);

    // "今天 HH:mm" for a time of today, else "yyyy/MM/dd HH:mm".
    static QString getIsTodayORYMDHMTipString(double milliseconds);
    // A day text against today: 0 the same text as today's, 1 earlier, 2 later (and the same day
    // written differently, such as without leading zeros). Missing or non-numeric parts read as 0.
    static int compareTime(const QString &dayText);
    // Whole calendar days from the day to today: today 0, yesterday 1, tomorrow -1. A text that is
    // not a day counts from 2001-01-01 00:00 UTC, a large positive number, so callers treat it as past.
    static qint32 calculateDayNymberToToday(const QString &dayText);
    // "yyyyMMdd" of the Sunday that closes the last Monday-to-Sunday week; never today.
    static QString backLastWeekSeven();
};
