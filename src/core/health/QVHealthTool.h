#pragma once

#include <optional>

#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The rules of the health records, without widgets: ages, the growth-standard row of an age, the
// rated latest record and its summary line, the month axis of the growth graphs and their series,
// and the checks of the add form.
//
// A health record is a map with "id", "date" ("yyyy-MM-dd"), "height" (cm) and "weight" (kg), values
// as numbers or numeric text. A standard row has "month" and "height", "heightP3sd", "heightS3sd",
// "weight", "weightP3sd", "weightS3sd" (the limits three standard deviations above and below).
class QVHealthTool
{
public:
    QVHealthTool() = delete;

    static constexpr int kStartAge = 3;                 // the graphs start at the third birthday
    static constexpr int kEndAge = 18;                  // and end at the eighteenth
    static constexpr int kLastStandardMonth = 360;      // the last month a standard row is looked for
    static constexpr int kMaxMeasure = 300;             // the largest height or weight the form takes
    static constexpr qint64 kAxisLeadSeconds = 2592000; // the axis runs up to 30 days past now
    static constexpr int kHeightKind = 1;               // graph kind; any other kind is weight

    // Months from the first date's year and month to the second's (days do not count); 0 when the
    // first text is shorter than 10 characters.
    static qint64 monthNumberFromDate(const QString &from, const QString &to);
    // Whole years from the first day to the second, rounded up; -1 when the second lies before the
    // first or either text is not a day.
    static qint64 dayNumberFromDate(const QString &from, const QString &to);

    // The first row whose "month" is `month`; empty when none.
    static QVariantMap standardRowForMonth(const QVariantList &standards, qint64 month);
    // The row of `month` or of the next later month that has one, trying up to month 360 (only `month`
    // itself when it is 360 or more); empty when none.
    static QVariantMap nearlyStandardRow(const QVariantList &standards, qint64 month);

    // The record with the greatest date not after today (on equal dates the first in list order);
    // records whose date does not read as a day are passed over. None when no record qualifies.
    static std::optional<QVariantMap> latestRecord(const QVariantList &records, const QDateTime &now);
    // The height and weight words of a record against a row ("身高正常", "身高偏高", "身高偏低";
    // "体重正常", "体重偏胖", "体重偏瘦"); a value equal to a limit is normal.
    static QString heightWord(const QVariantMap &record, const QVariantMap &row);
    static QString weightWord(const QVariantMap &record, const QVariantMap &row);
    // "%@KG   |   %@CM   |   %@,%@" with the record's values and the two words, or without the words
    // and their comma when there is no row.
    static QString summaryLine(const QVariantMap &record, const QVariantMap &row);

    // The month keys ("yyyy-MM") from the third-birthday month to the eighteenth-birthday month or the
    // month 30 days after now, whichever comes first (the first month always), with the age labels
    // ("3", "3.5", "4", ...) of every sixth month. None for a birthday shorter than 10 characters.
    struct MonthAxis
    {
        QStringList keys;
        QMap<QString, QString> labels;
    };
    static std::optional<MonthAxis> monthAxis(const QString &birthday, const QDateTime &now);
    // The record of the month: the greatest day among the records dated in that month (exactly 10
    // characters); on equal days the first in list order. Empty when none.
    static QVariantMap monthLastRecord(const QVariantList &records, const QString &monthKey);

    // The graph source data of kind 1 (height) or other (weight): "x", "y", "pointData", "uSY",
    // "uSPointData", "lSY", "lSPointData", "max" and "suffix" over the months from the first to the
    // last that hold a record (the first axis month alone when none does).
    static QVariantMap graphSeries(int kind, const QVariantList &records, const QVariantList &standards,
                                   const QString &birthday, const QDateTime &now);
    // One point per record in list order: "x", "y", "s", "pointData", "sPointData", "max", "suffix".
    static QVariantMap recordSeries(int kind, const QVariantList &records, const QVariantList &standards,
                                    const QString &birthday);

    // The pupil's photo on the school platform root `root`: "file/<schoolId>/student/<id>.jpg?time=" with
    // the record's "updateTime", or its "createTime" when the update time is empty.
    static QString studentPhotoUrl(const QString &root, const QVariantMap &student);

    // The height or weight field's text after an edit: "300" when its whole-number part exceeds 300.
    static QString limitedMeasureText(const QString &text);
    // The add form's refusal, checked in order: empty date, empty height, empty weight, a date later
    // than now. None when the form may be sent.
    static std::optional<QString> addFormRefusal(const QString &dateText, const QString &heightText,
                                                 const QString &weightText, const QDateTime &selectDate,
                                                 const QDateTime &now);
};
