/*
 * Keeps the state behind a child's timeline: month groups, paging counters, the filter and the
 * opened record. A load starts with request and parameters, which only read that state; the answer
 * then goes to applyAnswer with its request, which replaces or extends the list, moves the
 * counters and reports what to cache and show. showCached fills the list from stored data, and
 * both rely on group to split records into months. Setting a filter leaves the list as it is, so a
 * new load has to follow.
 */
#include "core/feed/QVGrowTimeline.h"

#include <algorithm>
#include <cmath>

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/feed/QVGrowRecordLayout.h"

namespace {
QString segment(const QVariant &id)
{
    return HSHttpClient::pathSegment(VariantValue::textValue(id));
}

// Times travel as whole milliseconds: a floating-point number would go out in exponent notation.
QVariant msecsValue(const QVariant &time)
{
    // An invalid time stays invalid instead of turning into a number, because the filter checks
    // read validity as "set".
    return time.isValid() ? QVariant(qint64(VariantValue::doubleValue(time))) : QVariant();
}
} // namespace

QVGrowTimeline::Request QVGrowTimeline::request(Load load) const
{
    Request next;
    next.load = load;
    switch (load) {
    case Load::First:
        next.useCache = true;
        break;
    case Load::More:
        next.page = m_pageNumber + 1;
        next.topPush = false;
        break;
    case Load::ConditionChange:
        break;
    case Load::Refresh:
        // One request covers all that is loaded: 60 elements ask for 60 rows from page 0, while 7
        // still ask for 20.
        next.rows = std::max(kRows, m_loadedElements);
        break;
    }
    return next;
}

QVariantMap QVGrowTimeline::parameters(const QVariant &studentId, const Request &request) const
{
    QVariantMap parameters{{QStringLiteral("studentId"), studentId},
                           {QStringLiteral("page"), request.page},
                           {QStringLiteral("rows"), request.rows}};
    if (m_searchTime.isValid())
        parameters.insert(QStringLiteral("time"), m_searchTime);
    if (!m_searchLabels.isEmpty())
        parameters.insert(QStringLiteral("label"), m_searchLabels);
    // A range with one end missing is left out altogether, by the same test as in isFiltered.
    if (m_startTime.isValid() && m_endTime.isValid()) {
        parameters.insert(QStringLiteral("startTime"), m_startTime);
        parameters.insert(QStringLiteral("endTime"), m_endTime);
    }
    return parameters;
}

void QVGrowTimeline::showCached(const QVariantList &page, const QDateTime &now)
{
    m_groups.clear();
    // The year has to be forgotten together with the groups; otherwise the first month of the new
    // list could get a month header where a year header belongs.
    m_lastYearString.clear();
    m_pageNumber = 0;
    m_loadedElements = int(page.size());
    group(page, now);
}

QVGrowTimeline::Outcome QVGrowTimeline::applyAnswer(const Request &request, const QVariantList &answer,
                                                    const QDateTime &now)
{
    if (request.topPush) {
        m_groups.clear();
        m_lastYearString.clear();
        m_loadedElements = int(answer.size());
        // A refresh keeps the page number, since its answer spans the pages already loaded: with
        // pages 0 to 2 in the list it asks for 60 rows, and the next load-more still asks for page
        // 3.
        if (request.load != Load::Refresh)
            m_pageNumber = 0;
    } else {
        m_loadedElements += int(answer.size());
        m_pageNumber = request.page;
    }
    group(answer, now);

    Outcome outcome;
    // A refresh can bring several pages at once, so it is cut to the first 20 elements, the size
    // of a first page. An empty answer is handed over too, as an empty list, which differs from no
    // value.
    if (request.topPush && !isFiltered())
        outcome.cache =
            request.load == Load::Refresh && answer.size() >= kRows ? answer.mid(0, kRows) : answer;
    // A full page is taken as a sign of more. If the last page holds exactly 20, the control stays
    // on until the next, empty answer turns it off.
    outcome.loadMoreEnabled = answer.size() >= kRows;
    outcome.showNoData = m_groups.isEmpty();
    return outcome;
}

void QVGrowTimeline::group(const QVariantList &answer, const QDateTime &now)
{
    m_summaryDatas.clear();
    const QString currentMonth = TimeSeparate::backTimeYearAndMonth(now);
    for (const QVariant &element : answer) {
        const QVariantMap record = element.toMap();
        if (VariantValue::integerValue(record.value(QStringLiteral("type"))) == 1) {
            m_summaryDatas << record;
            continue;
        }
        const QString month = TimeSeparate::backTimeYearAndMonth(TimeSeparate::dateWithTimeIntervalSince1970(
            VariantValue::doubleValue(record.value(QStringLiteral("time")))));
        // Only the last group is compared, so records of one month must arrive next to each other.
        // This also joins a month split across two pages: the second page's first records continue
        // the group the first page ended with.
        if (!m_groups.isEmpty() && m_groups.last().month == month) {
            m_groups.last().records << record;
            continue;
        }
        Group next;
        next.month = month;
        next.records << record;
        const QString year = month.left(4);
        // The first month met in each year carries the year, later ones their month number without
        // the leading zero: 2025-03, 2025-02, 2024-12 give "2025年", "2月", "2024年".
        if (year == m_lastYearString) {
            next.tip = QStringLiteral("%1月").arg(month.mid(5).toInt());
            next.type = kHeaderMonth;
        } else {
            m_lastYearString = year;
            next.tip = QStringLiteral("%1年").arg(year);
            next.type = kHeaderYear;
        }
        // This comes after the year has been noted, so with 2025-03 as the current month, 2025-02
        // below it reads "2月" and not "2025年".
        if (month == currentMonth) {
            next.tip = QStringLiteral("现在");
            next.type = kHeaderNow;
        }
        m_groups << next;
    }
}

int QVGrowTimeline::recordCount() const
{
    int count = 0;
    for (const Group &month : m_groups)
        count += int(month.records.size());
    return count;
}

QVariantMap QVGrowTimeline::recordAt(int section, int row) const
{
    if (section < 0 || section >= m_groups.size())
        return {};
    // The section is checked above because at() needs a valid index; value() gives an empty map
    // for a row out of range.
    return m_groups.at(section).records.value(row).toMap();
}

void QVGrowTimeline::setSearchTime(double dayStartMSecs)
{
    // Clearing has to come first, as it would wipe the new value too. A double always makes a
    // valid QVariant, so even time 0 sets the filter.
    clearAllSearchConditions();
    m_searchTime = msecsValue(dayStartMSecs);
}

void QVGrowTimeline::setSearchLabels(const QString &codes)
{
    clearAllSearchConditions();
    m_searchLabels = codes;
}

void QVGrowTimeline::setSearchRange(const QVariant &startTime, const QVariant &endTime)
{
    clearAllSearchConditions();
    m_startTime = msecsValue(startTime);
    m_endTime = msecsValue(endTime);
}

void QVGrowTimeline::clearAllSearchConditions()
{
    m_searchTime = QVariant();
    m_searchLabels.clear();
    m_startTime = QVariant();
    m_endTime = QVariant();
}

bool QVGrowTimeline::isFiltered() const
{
    return m_searchTime.isValid() || !m_searchLabels.isEmpty() ||
           (m_startTime.isValid() && m_endTime.isValid());
}

bool QVGrowTimeline::isOpened(const QVariantMap &record) const
{
    return isOpened(record, m_openedId);
}

bool QVGrowTimeline::isOpened(const QVariantMap &record, qint64 openedId)
{
    return VariantValue::integerValue(record.value(QStringLiteral("id"))) == openedId;
}

bool QVGrowTimeline::openLabelPressed(const QVariantMap &record, bool opened, qreal screenWidth)
{
    // The caller's view of the row decides, not m_openedId. Opening a record overwrites the id and
    // thereby folds the one opened before; a text too short to open leaves that one open.
    if (opened) {
        m_openedId = kNoneOpened;
        return true;
    }
    if (!QVGrowRecordLayout::canOpen(record, screenWidth))
        return false;
    m_openedId = VariantValue::integerValue(record.value(QStringLiteral("id")));
    return true;
}

QString QVGrowTimeline::labelsText(const QVariantList &labels)
{
    QStringList codes;
    for (const QVariant &label : labels)
        codes << VariantValue::textValue(label.toMap().value(QStringLiteral("code")));
    return codes.join(QLatin1Char(','));
}

double QVGrowTimeline::dayStartMSecs(const QDate &day)
{
    return double(day.startOfDay().toMSecsSinceEpoch());
}

int QVGrowTimeline::ageOnDay(const QString &birthday, const QDate &today)
{
    if (birthday.size() < 10)
        return 0;
    // Only the first ten characters are read, so a time of day after the date does no harm.
    const QDate born = QDate::fromString(birthday.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!born.isValid())
        return 0;
    if (born > today)
        return -1;
    int years = today.year() - born.year();
    // The year difference counts one too many before this year's birthday: born 2018-05-06, on
    // 2025-05-05 the difference is 7 and the age 6. A child born on 29 February turns a year older
    // on 28 February in common years.
    if (born.addYears(years) > today)
        --years;
    return years;
}

QString QVGrowTimeline::genderText(const QVariant &gender)
{
    // Only 1 gives "男"; every other number gives "女".
    return VariantValue::integerValue(gender) == 1 ? QStringLiteral("男") : QStringLiteral("女");
}

QString QVGrowTimeline::studentPhotoUrl(const QVariantMap &student)
{
    QString time = VariantValue::textValue(student.value(QStringLiteral("updateTime")));
    if (time.isEmpty())
        time = VariantValue::textValue(student.value(QStringLiteral("createTime")));
    // The time in the query changes the address whenever the student's record carries a new one,
    // so a picture stored under the old address is not used for it.
    return QStringLiteral("%1file/%2/student/%3.jpg?time=%4")
        .arg(QVConfigrationTool::schoolRoot(), segment(student.value(QStringLiteral("schoolId"))),
             segment(student.value(QStringLiteral("id"))), time);
}

QString QVGrowTimeline::studentPath(const QVariant &studentId)
{
    return QStringLiteral("rest/student/%1").arg(segment(studentId));
}

QString QVGrowTimeline::pictureUrl(const QVariantMap &record, int index, bool large)
{
    // All values are filled in by one arg call, so percent signs in the encoded segments are not
    // read as place markers.
    return QStringLiteral("%1file/%2/student/%3/grow/%4/%5%6")
        .arg(QVConfigrationTool::schoolRoot(), segment(record.value(QStringLiteral("schoolId"))),
             segment(record.value(QStringLiteral("studentId"))), segment(record.value(QStringLiteral("id"))),
             QString::number(index), large ? QStringLiteral("@l.jpg") : QStringLiteral(".jpg"));
}

QString QVGrowTimeline::cacheName(const QVariant &studentId)
{
    return QString::fromLatin1(kStudentGrowCacheName).arg(VariantValue::textValue(studentId));
}

QString QVGrowTimeline::studentCacheName(const QVariant &studentId)
{
    return QString::fromLatin1(kStudentInfoCacheName).arg(VariantValue::textValue(studentId));
}

QString QVGrowTimeline::backgroundCacheName(const QVariant &studentId)
{
    return QString::fromLatin1(kGrowBackgroundCacheName).arg(VariantValue::textValue(studentId));
}
