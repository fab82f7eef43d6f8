/*
 * Groups check-in records by pupil, counts and words the late and early marks, and lays records
 * out by school week and weekday. Both counts go through one helper that tests a flag by name. For
 * the weekly view, termBegin supplies the day from which weekNumber counts, and placeByWeek uses
 * that number to choose the slot for each record.
 */
#include "core/health/QVSecurityTool.h"

#include "core/TimeSeparate.h"
#include "core/VariantValue.h"

namespace {

int countOf(const QVariantList &group, const QString &flag)
{
    int count = 0;
    for (const QVariant &record : group)
        if (VariantValue::boolValue(record.toMap().value(flag)))
            ++count;
    return count;
}

QDate dayOf(const QString &text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

} // namespace

QList<QVariantList> QVSecurityTool::groupByStudent(const QVariantList &records)
{
    QList<QVariantList> groups;
    // Runs parallel to `groups`: the pupil at an index here owns the group at the same index, so
    // both lists must grow together.
    QList<qint64> students;
    for (const QVariant &record : records) {
        const qint64 student = VariantValue::integerValue(record.toMap().value(QStringLiteral("studentId")));
        const qsizetype index = students.indexOf(student);
        if (index < 0) {
            students << student;
            groups << QVariantList{record};
        } else {
            groups[index] << record;
        }
    }
    return groups;
}

int QVSecurityTool::lateCount(const QVariantList &group)
{
    return countOf(group, QStringLiteral("reachOver"));
}

int QVSecurityTool::earlyCount(const QVariantList &group)
{
    return countOf(group, QStringLiteral("leaveOver"));
}

QString QVSecurityTool::latePart(int count)
{
    return count > 0 ? QStringLiteral("迟到 %1 次").arg(count) : QString();
}

QString QVSecurityTool::earlyPart(int count)
{
    return count > 0 ? QStringLiteral("  早退 %1 次").arg(count) : QString();
}

QVSecurityTool::RowMark QVSecurityTool::rowMark(const QVariantMap &record)
{
    const bool late = VariantValue::boolValue(record.value(QStringLiteral("reachOver")));
    const bool early = VariantValue::boolValue(record.value(QStringLiteral("leaveOver")));
    // The combined case has to be tested first, or a record with both flags would show only the
    // late word.
    if (late && early)
        return {QStringLiteral("迟到/早退"), Mark::Late};
    if (late)
        return {QStringLiteral("迟到"), Mark::Late};
    if (early)
        return {QStringLiteral("早退"), Mark::Early};
    return {};
}

std::optional<QDate> QVSecurityTool::termBegin(const QVariantMap &global)
{
    const QDate day = dayOf(VariantValue::textValue(global.value(QStringLiteral("term.begin"))));
    if (!day.isValid())
        return std::nullopt;
    return day;
}

int QVSecurityTool::weekNumber(const QDate &termBegin, const QDate &day)
{
    const qint64 days = termBegin.daysTo(day);
    // Days since the Monday of the term's first week. For a term starting on a Wednesday, that
    // Monday is -2 + 3 - 1 = 0 and falls in week 1, the Sunday before gives -1 and week 0, and the
    // next Monday gives 7 and week 2.
    const qint64 shifted = days + termBegin.dayOfWeek() - 1;
    // Rounded down also for days before the term.
    const qint64 week = shifted >= 0 ? shifted / 7 : -((-shifted + 6) / 7);
    return int(week + 1);
}

QList<QMap<int, QVariantMap>> QVSecurityTool::placeByWeek(const QVariantList &records, const QDate &termBegin)
{
    // Creates all the empty weeks up front, so callers can index them even when the term's first
    // day is invalid.
    QList<QMap<int, QVariantMap>> weeks(kTermWeeks);
    if (!termBegin.isValid())
        return weeks;
    for (const QVariant &value : records) {
        const QVariantMap record = value.toMap();
        const QDate day = dayOf(VariantValue::textValue(record.value(QStringLiteral("date"))));
        if (!day.isValid())
            continue;
        const int week = weekNumber(termBegin, day);
        // Also keeps the index `week - 1` inside the list.
        if (week < 1 || week > kTermWeeks)
            continue;
        weeks[week - 1].insert(day.dayOfWeek(), record);
    }
    return weeks;
}

QString QVSecurityTool::timeText(const QVariant &milliseconds)
{
    const double value = VariantValue::doubleValue(milliseconds);
    // 0 stands for no check-in; without this test it would be shown as the clock time of the 1970
    // epoch.
    if (value == 0)
        return QString();
    return TimeSeparate::timeHMWithTimeIntervalSince1970(value);
}
