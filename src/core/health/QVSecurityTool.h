#pragma once

#include <optional>

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The rules of the safety check-in lists, without widgets. A check-in record is a map with
// "studentId", "studentName", "date" ("yyyy-MM-dd", the school day), "reachTime" and "leaveTime"
// (milliseconds since 1970 UTC, 0 for none) and the flags "reachOver" (late) and "leaveOver" (early).
class QVSecurityTool
{
public:
    QVSecurityTool() = delete;

    static constexpr int kPageRows = 100; // both lists are read 100 records a page
    static constexpr int kTermWeeks = 22; // the parent's view places weeks 1 to 22

    // The records by pupil: one group per pupil in the order each first occurs, records within a group
    // in answer order. Pupils are told apart by the integer value of "studentId".
    static QList<QVariantList> groupByStudent(const QVariantList &records);
    static int lateCount(const QVariantList &group);
    static int earlyCount(const QVariantList &group);
    // The header's two parts: "迟到 %1 次" and "  早退 %1 次", each empty for a count of 0.
    static QString latePart(int count);
    static QString earlyPart(int count);

    // What a teacher's row shows for a record: "迟到", "早退" or "迟到/早退" (empty without a mark), and
    // which mark sets its image and colour (late wins over early).
    enum class Mark { None, Late, Early };
    struct RowMark
    {
        QString text;
        Mark mark = Mark::None;
    };
    static RowMark rowMark(const QVariantMap &record);

    // The first day of the term from the sign-in's global settings ("term.begin", "yyyy-MM-dd", read
    // by its first ten characters); none when it is missing or not a day.
    static std::optional<QDate> termBegin(const QVariantMap &global);
    // The school week of `day`: Monday-to-Sunday weeks counted from the one that holds the term's first
    // day as week 1 (days before that week give 0 or less).
    static int weekNumber(const QDate &termBegin, const QDate &day);
    // The parent's weeks: entry w - 1 maps the weekday (1 Monday ... 7 Sunday, from the record's own
    // calendar date) to that day's record, a later record of a day replacing an earlier one. Only weeks
    // 1 to 22 are filled; records whose date is not a day are left out. Always 22 entries.
    static QList<QMap<int, QVariantMap>> placeByWeek(const QVariantList &records, const QDate &termBegin);
    // A check-in time as "HH:mm" in the device's time zone; empty for 0.
    static QString timeText(const QVariant &milliseconds);
};
