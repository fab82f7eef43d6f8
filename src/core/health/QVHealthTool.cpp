/*
 * Turns health records, growth-standard rows and a birthday into ages, rating words, chart series,
 * a photo address and form refusals. Nothing is kept between calls, and the current time comes in
 * as an argument. A graph starts from the month axis: its month keys pick the last record of each
 * month, and the child's age in that month picks the standard row that gives the limits. The
 * series lists are filled in step, so the entry at one index describes the same month or record in
 * each list. Missing data shows up as empty maps, empty texts, -1 or nullopt.
 */
#include "core/health/QVHealthTool.h"

#include <cmath>

#include "core/TimeSeparate.h"
#include "core/VariantValue.h"

namespace {

const QString kDate = QStringLiteral("date");

// Field names for one graph kind. `value` is looked up in the records and, in recordSeries, also
// in the standard rows, so both must use the same name for the measure; `upper` and `lower` exist
// in the standard rows only.
struct Keys
{
    QString value;
    QString upper;
    QString lower;
    QString suffix;
};

Keys keysOf(int kind)
{
    if (kind == QVHealthTool::kHeightKind)
        return {QStringLiteral("height"), QStringLiteral("heightP3sd"), QStringLiteral("heightS3sd"),
                QStringLiteral("cm")};
    return {QStringLiteral("weight"), QStringLiteral("weightP3sd"), QStringLiteral("weightS3sd"),
            QStringLiteral("kg")};
}

// The leading integer of `length` characters from `from`, as the month arithmetic reads them.
qint64 part(const QString &text, int from, int length)
{
    return VariantValue::integerValue(text.mid(from, length));
}

// The zero padding matters: monthLastRecord compares this text with the first seven characters of
// a record's date, so March 2021 has to be "2021-03" and not "2021-3".
QString monthKey(qint64 year, qint64 month)
{
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

// Joins the caption of a point, for example "2021-03", 95.5 and "cm" into "2021-03 95.5cm".
QString pointText(const QString &key, const QVariant &value, const QString &suffix)
{
    return QStringLiteral("%1 %2%3").arg(key, VariantValue::textValue(value), suffix);
}

// Series entries are one-entry maps because QVLineGraphLayout finds a value's place by its key and
// not by its index in the list.
QVariantMap entry(int position, const QVariant &value)
{
    return QVariantMap{{QString::number(position), value}};
}

} // namespace

qint64 QVHealthTool::monthNumberFromDate(const QString &from, const QString &to)
{
    if (from.size() < 10)
        return 0;
    // The month difference may be negative and is balanced by the years: 2018-11-20 to 2021-02-01
    // gives 3 * 12 + (2 - 11) = 27.
    return (part(to, 0, 4) - part(from, 0, 4)) * 12 + (part(to, 5, 2) - part(from, 5, 2));
}

qint64 QVHealthTool::dayNumberFromDate(const QString &from, const QString &to)
{
    // Cutting to ten characters lets a text with a time after the day still parse.
    const QDate first = QDate::fromString(from.left(10), QStringLiteral("yyyy-MM-dd"));
    const QDate second = QDate::fromString(to.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!first.isValid() || !second.isValid())
        return -1;
    const qint64 days = first.daysTo(second);
    if (days < 0)
        return -1;
    // A year counts as a flat 365 days here: 0 days give 0, 1 to 365 days give 1, and 366 days
    // give 2.
    return qint64(std::ceil(double(days) / 365.0));
}

QVariantMap QVHealthTool::standardRowForMonth(const QVariantList &standards, qint64 month)
{
    for (const QVariant &row : standards) {
        const QVariantMap map = row.toMap();
        if (!map.isEmpty() && VariantValue::integerValue(map.value(QStringLiteral("month"))) == month)
            return map;
    }
    return {};
}

QVariantMap QVHealthTool::nearlyStandardRow(const QVariantList &standards, qint64 month)
{
    if (standards.isEmpty())
        return {};
    // A month beyond 360 becomes its own limit, so the loop body still runs once for it; with 360
    // as a fixed limit it would not be looked up at all.
    const qint64 last = std::max<qint64>(month, kLastStandardMonth);
    for (qint64 m = month; m <= last; ++m) {
        // Each step scans the whole list again, so the rows need not be sorted by month.
        QVariantMap row = standardRowForMonth(standards, m);
        if (!row.isEmpty())
            return row;
        if (m >= kLastStandardMonth)
            break;
    }
    return {};
}

std::optional<QVariantMap> QVHealthTool::latestRecord(const QVariantList &records, const QDateTime &now)
{
    std::optional<QVariantMap> latest;
    QDateTime latestDay;
    for (const QVariant &value : records) {
        const QVariantMap record = value.toMap();
        const std::optional<QDateTime> day =
            TimeSeparate::stringToTime(VariantValue::textValue(record.value(kDate)));
        if (!day || *day > now)
            continue;
        // `latestDay` is compared only once a record has been taken, so its initial null value
        // plays no part. The strict comparison keeps the earlier list entry on a tie.
        if (!latest || *day > latestDay) {
            latest = record;
            latestDay = *day;
        }
    }
    return latest;
}

QString QVHealthTool::heightWord(const QVariantMap &record, const QVariantMap &row)
{
    // Without a row there are no limits to rate against, so the word stays empty instead of
    // claiming a normal height.
    if (row.isEmpty())
        return {};
    const double height = VariantValue::doubleValue(record.value(QStringLiteral("height")));
    if (height > VariantValue::doubleValue(row.value(QStringLiteral("heightP3sd"))))
        return QStringLiteral("身高偏高");
    if (height < VariantValue::doubleValue(row.value(QStringLiteral("heightS3sd"))))
        return QStringLiteral("身高偏低");
    return QStringLiteral("身高正常");
}

QString QVHealthTool::weightWord(const QVariantMap &record, const QVariantMap &row)
{
    if (row.isEmpty())
        return {};
    const double weight = VariantValue::doubleValue(record.value(QStringLiteral("weight")));
    if (weight > VariantValue::doubleValue(row.value(QStringLiteral("weightP3sd"))))
        return QStringLiteral("体重偏胖");
    if (weight < VariantValue::doubleValue(row.value(QStringLiteral("weightS3sd"))))
        return QStringLiteral("体重偏瘦");
    return QStringLiteral("体重正常");
}

QString QVHealthTool::summaryLine(const QVariantMap &record, const QVariantMap &row)
{
    const QString values = QStringLiteral("%1KG   |   %2CM   |   ")
                               .arg(VariantValue::textValue(record.value(QStringLiteral("weight"))),
                                    VariantValue::textValue(record.value(QStringLiteral("height"))));
    // Tested here as well as in the two word methods, because joining two empty words would leave
    // a lone comma at the end of the line.
    if (row.isEmpty())
        return values;
    return values + heightWord(record, row) + QStringLiteral(",") + weightWord(record, row);
}

std::optional<QVHealthTool::MonthAxis> QVHealthTool::monthAxis(const QString &birthday, const QDateTime &now)
{
    if (birthday.size() < 10)
        return std::nullopt;
    // The lead is added before year and month are taken, so late in a month the axis already
    // includes the next one: 2020-01-15 plus 30 days is 2020-02-14, which makes 2020-02 the last
    // month.
    const QDateTime limit = now.addSecs(kAxisLeadSeconds);
    const qint64 limitYear = TimeSeparate::backTimeYear(limit).toLongLong();
    const qint64 limitMonth = TimeSeparate::backTimeMonth(limit).toLongLong();
    const qint64 birthYear = part(birthday, 0, 4);
    const qint64 birthMonth = part(birthday, 5, 2);
    const qint64 endYear = birthYear + kEndAge;

    MonthAxis axis;
    qint64 year = birthYear + kStartAge;
    qint64 month = birthMonth;
    // The test comes after the body so that the axis holds at least the third-birthday month, even
    // for a child who is not yet three. For a birthday of 2015-09-10 and a limit in 2020-02 the
    // keys run from 2018-09 to 2020-02, 18 in all; a full run to the eighteenth birthday gives 15
    // * 12 + 1 = 181.
    do {
        const QString key = monthKey(year, month);
        axis.keys << key;
        // Age in months, starting at 36, so the first key always has a label. 42 is a multiple of
        // 6 but not of 12 and gives "3.5"; 48 gives "4".
        const qint64 age = (year - birthYear) * 12 + (month - birthMonth);
        if (age % 6 == 0)
            axis.labels.insert(key, age % 12 == 0 ? QString::number(age / 12)
                                                  : QStringLiteral("%1.5").arg(age / 12));
        if (++month > 12) {
            month = 1;
            ++year;
        }
    } while ((year < endYear || (year == endYear && month <= birthMonth)) &&
             (year < limitYear || (year == limitYear && month <= limitMonth)));
    return axis;
}

// Inside this method `monthKey` is the parameter and hides the helper function of the same name.
QVariantMap QVHealthTool::monthLastRecord(const QVariantList &records, const QString &monthKey)
{
    QVariantMap best;
    // Starting from 0 with a strict comparison means a day that reads as 0 or less is never
    // chosen, and the first of two records on the same day stays.
    qint64 bestDay = 0;
    for (const QVariant &value : records) {
        const QVariantMap record = value.toMap();
        const QString date = VariantValue::textValue(record.value(kDate));
        if (date.size() != 10 || date.left(7) != monthKey)
            continue;
        const qint64 day = VariantValue::integerValue(date.mid(8));
        if (day > bestDay) {
            bestDay = day;
            best = record;
        }
    }
    return best;
}

// Finds the span of months that hold records, then walks it once and adds one entry per month to
// every list, with or without a record. The lists must stay equally long, since plotPoints refuses
// a plot with fewer values than axis positions.
QVariantMap QVHealthTool::graphSeries(int kind, const QVariantList &records, const QVariantList &standards,
                                      const QString &birthday, const QDateTime &now)
{
    const Keys keys = keysOf(kind);
    const std::optional<MonthAxis> axis = monthAxis(birthday, now);
    const QStringList months = axis ? axis->keys : QStringList();

    // The kept months run from the first to the last month with a record; without any, the first
    // axis month alone.
    qsizetype first = 0;
    // With no axis, `end` is -1 and the main loop does not run. That loop is the only place that
    // dereferences `axis`, so this start value is what protects it from a nullopt.
    qsizetype end = months.isEmpty() ? -1 : 0;
    for (qsizetype i = 0; i < months.size(); ++i)
        if (!monthLastRecord(records, months.at(i)).isEmpty()) {
            first = i;
            break;
        }
    // If the forward search found a month, this one finds the same month or a later one, so
    // `first` <= `end` holds; if neither finds any, both stay 0.
    for (qsizetype i = months.size() - 1; i >= 0; --i)
        if (!monthLastRecord(records, months.at(i)).isEmpty()) {
            end = i;
            break;
        }

    QVariantList x, y, pointData, uSY, uSPointData, lSY, lSPointData;
    float max = 0;
    for (qsizetype i = first; i <= end; ++i) {
        const QString key = months.at(i);
        // Positions count from 1 at the first kept month, not at the start of the axis; the same
        // number keys x, y and both limit entries of the month.
        const int position = int(i - first + 1);
        const QVariantMap record = monthLastRecord(records, key);
        // Months between the half-year marks have no label, and the lookup then yields an empty
        // text; the entry is still added to hold the position.
        x << entry(position, axis->labels.value(key));

        // Only year and month of this text enter the age, so the day 15 has no effect on the
        // result.
        const QString midMonth = key + QStringLiteral("-15");
        const qint64 age = monthNumberFromDate(birthday, midMonth);
        QVariantMap row = standardRowForMonth(standards, age);
        // Only the two ends borrow the row of a later month, which lets the limit lines span the
        // graph. With rows for 36 and 42 months, an end month at age 37 takes the row of 42, while
        // an inner month at that age keeps -1.
        if (row.isEmpty() && (i == first || i == end))
            row = nearlyStandardRow(standards, age);
        QVariant upper = -1;
        QVariant lower = -1;
        if (!row.isEmpty()) {
            // The limit is stored as text with one decimal, so the caption and the plotted value
            // come from the same rounded number.
            upper = QString::asprintf("%.1f", VariantValue::doubleValue(row.value(keys.upper)));
            lower = QString::asprintf("%.1f", VariantValue::doubleValue(row.value(keys.lower)));
        }
        uSY << entry(position, upper);
        uSPointData << pointText(key, upper, keys.suffix);
        lSY << entry(position, lower);
        lSPointData << pointText(key, lower, keys.suffix);

        // Starting at 0 keeps the -1 marks out of `max`. The lower limit is not considered, so
        // `max` covers the recorded values and the upper limits and stays 0 when there are
        // neither.
        float candidate = 0;
        if (!record.isEmpty()) {
            const QVariant value = record.value(keys.value);
            y << entry(position, value);
            pointData << pointText(key, value, keys.suffix);
            candidate = float(VariantValue::doubleValue(value));
        } else {
            // -1 is the mark plotPoints leaves undrawn; the empty caption keeps pointData aligned
            // with y.
            y << entry(position, -1);
            pointData << QString();
        }
        const float upperValue = float(VariantValue::doubleValue(upper));
        if (upperValue > candidate)
            candidate = upperValue;
        if (candidate > max)
            max = candidate;
    }
    return QVariantMap{{QStringLiteral("x"), x},
                       {QStringLiteral("y"), y},
                       {QStringLiteral("pointData"), pointData},
                       {QStringLiteral("uSY"), uSY},
                       {QStringLiteral("uSPointData"), uSPointData},
                       {QStringLiteral("lSY"), lSY},
                       {QStringLiteral("lSPointData"), lSPointData},
                       {QStringLiteral("max"), max},
                       {QStringLiteral("suffix"), keys.suffix}};
}

QVariantMap QVHealthTool::recordSeries(int kind, const QVariantList &records, const QVariantList &standards,
                                       const QString &birthday)
{
    const Keys keys = keysOf(kind);
    QVariantList x, y, s, pointData, sPointData;
    float max = 0;
    for (qsizetype i = 0; i < records.size(); ++i) {
        const QVariantMap record = records.at(i).toMap();
        const int position = int(i + 1);
        const QString date = VariantValue::textValue(record.value(kDate));
        const QVariant value = record.value(keys.value);
        // Only a row of exactly this month counts here, without the search for a later one that
        // graphSeries does at its ends. A birthday too short to read gives month 0.
        const QVariantMap row = standardRowForMonth(standards, monthNumberFromDate(birthday, date));
        // Without a row the record's own value stands in, so the two lines meet at this point and
        // `max` is not affected by the gap.
        const QVariant standard = row.isEmpty() ? value : row.value(keys.value);
        x << entry(position, date);
        y << entry(position, value);
        pointData << pointText(date, value, keys.suffix);
        s << entry(position, standard);
        sPointData << pointText(date, standard, keys.suffix);
        const float candidate =
            float(std::max(VariantValue::doubleValue(value), VariantValue::doubleValue(standard)));
        if (candidate > max)
            max = candidate;
    }
    return QVariantMap{{QStringLiteral("x"), x},
                       {QStringLiteral("y"), y},
                       {QStringLiteral("s"), s},
                       {QStringLiteral("pointData"), pointData},
                       {QStringLiteral("sPointData"), sPointData},
                       {QStringLiteral("max"), max},
                       {QStringLiteral("suffix"), keys.suffix}};
}

QString QVHealthTool::studentPhotoUrl(const QString &root, const QVariantMap &student)
{
    QString time = VariantValue::textValue(student.value(QStringLiteral("updateTime")));
    if (time.isEmpty())
        time = VariantValue::textValue(student.value(QStringLiteral("createTime")));
    // `root` must end with a slash, since "file/" follows it directly. The time in the query makes
    // the address change whenever the record's time does.
    return QStringLiteral("%1file/%2/student/%3.jpg?time=%4")
        .arg(root)
        .arg(VariantValue::integerValue(student.value(QStringLiteral("schoolId"))))
        .arg(VariantValue::integerValue(student.value(QStringLiteral("id"))))
        .arg(time);
}

QString QVHealthTool::limitedMeasureText(const QString &text)
{
    // Text within the limit comes back exactly as typed, so an unfinished entry is not
    // reformatted: "301" becomes "300", while "300" is left alone.
    return VariantValue::integerValue(text) > kMaxMeasure ? QString::number(kMaxMeasure) : text;
}

std::optional<QString> QVHealthTool::addFormRefusal(const QString &dateText, const QString &heightText,
                                                    const QString &weightText, const QDateTime &selectDate,
                                                    const QDateTime &now)
{
    if (dateText.isEmpty())
        return QStringLiteral("请选择日期");
    if (heightText.isEmpty())
        return QStringLiteral("请输入身高");
    if (weightText.isEmpty())
        return QStringLiteral("请选择体重");
    // The date itself is judged through `selectDate`; `dateText` only shows whether one was
    // chosen. A moment equal to `now` passes.
    if (selectDate > now)
        return QStringLiteral("不能选择今后的日期");
    return std::nullopt;
}
