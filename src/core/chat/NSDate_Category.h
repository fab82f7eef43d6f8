#pragma once

#include <QDateTime>
#include <QString>

// The date operations of the chat screens: millisecond time stamps as the instant-messaging client
// keeps them, the chat time text of time rows and conversation rows, relative descriptions, and a
// small date toolkit. "Now" is the app's clock (platform::Clock); calendar questions are asked in the
// device's time zone and the Gregorian calendar.
//
// Today, tomorrow and yesterday are calendar days, never "now plus or minus 24 hours": a 23- or
// 25-hour day at a daylight-saving change still counts as one day, and 23:30 yesterday is yesterday.
namespace NSDate_Category {

constexpr qint64 kMinute = 60;
constexpr qint64 kHour = 3600;
constexpr qint64 kDay = 86400;
constexpr qint64 kWeek = 604800;
constexpr qint64 kMonth = 2592000; // 30 days
constexpr qint64 kYear = 31536000; // 365 days
// Above this a time stamp is taken as milliseconds, at or below as seconds.
constexpr double kMilliSecondThreshold = 140000000000.0;

// ----- Time stamps and the chat time text

double timeIntervalSince1970InMilliSecond(const QDateTime &date);
QDateTime dateWithTimeIntervalInMilliSecondSince1970(double timeInterval);
QString formattedTimeFromTimeInterval(qint64 milliseconds);
// "HH:mm" for a time of today (in a 12-hour locale the band of the hour: night, morning, afternoon,
// evening), the yesterday pattern for yesterday, "yyyy-MM-dd HH:mm" for any other day.
QString formattedTime(const QDateTime &date);
// Whether the current locale writes its short time with an am/pm marker.
bool usesTwelveHourClock();

// ----- Relative descriptions (minutes, hours, days and years are whole numbers)

QString timeIntervalDescription(const QDateTime &date);
QString minuteDescription(const QDateTime &date);
QString formattedDateDescription(const QDateTime &date);

// ----- Dates relative to now

QDateTime dateWithDaysFromNow(qint64 days);
QDateTime dateWithDaysBeforeNow(qint64 days);
QDateTime dateTomorrow();
QDateTime dateYesterday();
QDateTime dateWithHoursFromNow(qint64 hours);
QDateTime dateWithHoursBeforeNow(qint64 hours);
QDateTime dateWithMinutesFromNow(qint64 minutes);
QDateTime dateWithMinutesBeforeNow(qint64 minutes);

// ----- Comparisons

bool isEqualToDateIgnoringTime(const QDateTime &date, const QDateTime &other);
bool isToday(const QDateTime &date);
bool isTomorrow(const QDateTime &date);
bool isYesterday(const QDateTime &date);
bool isSameWeekAsDate(const QDateTime &date, const QDateTime &other);
bool isThisWeek(const QDateTime &date);
bool isNextWeek(const QDateTime &date);
bool isLastWeek(const QDateTime &date);
bool isSameMonthAsDate(const QDateTime &date, const QDateTime &other);
bool isThisMonth(const QDateTime &date);
bool isSameYearAsDate(const QDateTime &date, const QDateTime &other);
bool isThisYear(const QDateTime &date);
bool isNextYear(const QDateTime &date);
bool isLastYear(const QDateTime &date);
bool isEarlierThanDate(const QDateTime &date, const QDateTime &other);
bool isLaterThanDate(const QDateTime &date, const QDateTime &other);
bool isInFuture(const QDateTime &date);
bool isInPast(const QDateTime &date);
bool isTypicallyWeekend(const QDateTime &date);
bool isTypicallyWorkday(const QDateTime &date);

// ----- Adjusting (fixed lengths) and intervals (truncated toward zero)

QDateTime dateByAddingDays(const QDateTime &date, qint64 days);
QDateTime dateBySubtractingDays(const QDateTime &date, qint64 days);
QDateTime dateByAddingHours(const QDateTime &date, qint64 hours);
QDateTime dateBySubtractingHours(const QDateTime &date, qint64 hours);
QDateTime dateByAddingMinutes(const QDateTime &date, qint64 minutes);
QDateTime dateBySubtractingMinutes(const QDateTime &date, qint64 minutes);
QDateTime dateAtStartOfDay(const QDateTime &date);
qint64 minutesAfterDate(const QDateTime &date, const QDateTime &other);
qint64 minutesBeforeDate(const QDateTime &date, const QDateTime &other);
qint64 hoursAfterDate(const QDateTime &date, const QDateTime &other);
qint64 hoursBeforeDate(const QDateTime &date, const QDateTime &other);
qint64 daysAfterDate(const QDateTime &date, const QDateTime &other);
qint64 daysBeforeDate(const QDateTime &date, const QDateTime &other);
// Calendar days from `date` to `other`.
qint64 distanceInDaysToDate(const QDateTime &date, const QDateTime &other);

// ----- Calendar parts in the device's time zone

int nearestHour(); // the hour of now + 30 minutes
int hour(const QDateTime &date);
int minute(const QDateTime &date);
int seconds(const QDateTime &date);
int day(const QDateTime &date);
int month(const QDateTime &date);
int week(const QDateTime &date);       // ISO week of the year
int weekday(const QDateTime &date);    // 1 Sunday to 7 Saturday
int nthWeekday(const QDateTime &date); // which such weekday of its month, from 1
int year(const QDateTime &date);

} // namespace NSDate_Category
