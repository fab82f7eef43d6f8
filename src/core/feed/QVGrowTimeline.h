#pragma once

#include <limits>
#include <optional>

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// One child's growth timeline without widgets: the records of "grow/summary" grouped by month with
// their headers, the summary entries set apart, the paging of the requests (20 at a time), the filters
// (one day, labels, a time range; one at a time) and what a good answer does to the load-more control
// and the response cache. Also the child's header texts and the request and file addresses.
//
// Pages count only once they have arrived, so a failed load-more asks for the same page again. A
// refresh asks again for as many elements as are loaded (summary entries included, as the server
// counts them), so the next page starts where the loaded ones end. Only an unfiltered first page is
// kept in the response cache: it stands for the whole timeline when the page next opens.
class QVGrowTimeline
{
public:
    static constexpr int kRows = 20;
    static constexpr qint64 kNoneOpened = std::numeric_limits<qint64>::max();
    static constexpr int kHeaderMonth = 0;
    static constexpr int kHeaderYear = 1;
    static constexpr int kHeaderNow = 2;
    static constexpr const char *kNoDataText = "暂无数据";
    // Response cache names, per student id: the timeline's first unfiltered page, the child's record
    // and the background picture a parent chose for the child.
    static constexpr const char *kStudentGrowCacheName = "get_class_student_grow_%1";
    static constexpr const char *kStudentInfoCacheName = "get_student_info_%1";
    static constexpr const char *kGrowBackgroundCacheName = "growBgImg_%1";
    // The user-defaults key of the growth labels of the last label answer, stored whole.
    static constexpr const char *kCurrentGrowLabelsKey = "uCurrentGrowLabels";

    enum class Load { First, More, ConditionChange, Refresh };
    struct Request
    {
        Load load = Load::First;
        int page = 0;
        int rows = kRows;
        bool topPush = true; // the answer replaces the list
        bool useCache = false;
    };
    struct Group
    {
        QString month; // "yyyy-MM" in the device's zone
        QString tip;   // the header: "现在", "2025年" or "11月"
        int type = kHeaderMonth;
        QVariantList records;
    };
    struct Outcome
    {
        bool loadMoreEnabled = false;
        bool showNoData = false;
        // What goes into the response cache, when anything does.
        std::optional<QVariantList> cache;
    };

    Request request(Load load) const;
    // The query of a request for the child `studentId`, with the filter set now.
    QVariantMap parameters(const QVariant &studentId, const Request &request) const;

    // Shows a cached first page in place of the list.
    void showCached(const QVariantList &page, const QDateTime &now);
    // A good answer (a list) to `request`.
    Outcome applyAnswer(const Request &request, const QVariantList &answer, const QDateTime &now);

    const QList<Group> &groups() const { return m_groups; }
    const QVariantList &summaryDatas() const { return m_summaryDatas; }
    int recordCount() const;
    QVariantMap recordAt(int section, int row) const;
    int pageNumber() const { return m_pageNumber; }
    int loadedElementCount() const { return m_loadedElements; }
    // Whether the time line is drawn: while any month is shown.
    bool showsTimeLine() const { return !m_groups.isEmpty(); }

    // ---- filters: each replaces the others
    void setSearchTime(double dayStartMSecs);
    void setSearchLabels(const QString &codes);
    void setSearchRange(const QVariant &startTime, const QVariant &endTime);
    void clearAllSearchConditions();
    bool isFiltered() const;

    // ---- the one record whose whole text shows
    qint64 openedGrowDataId() const { return m_openedId; }
    bool isOpened(const QVariantMap &record) const;
    // Whether `record` is the one of `openedId`, the opened record's id.
    static bool isOpened(const QVariantMap &record, qint64 openedId);
    // The record's text was pressed while the row showed it whole (`opened`) or folded: closes it,
    // or opens it when its text is taller than the fold. False when nothing changes.
    bool openLabelPressed(const QVariantMap &record, bool opened, qreal screenWidth);

    // ---- texts and addresses
    // The labels' "code" values joined by commas, in list order.
    static QString labelsText(const QVariantList &labels);
    // The first moment of `day` in the device's zone, in milliseconds: its midnight, or the first
    // moment after it when a clock change skips midnight.
    static double dayStartMSecs(const QDate &day);
    // The years completed on `today` by a child born on `birthday` ("yyyy-MM-dd"); 0 for a text that
    // is no such day, -1 for a birthday after today.
    static int ageOnDay(const QString &birthday, const QDate &today);
    static QString genderText(const QVariant &gender);
    // "<root>file/<schoolId>/student/<id>.jpg?time=<updateTime, else createTime>".
    static QString studentPhotoUrl(const QVariantMap &student);
    // "rest/student/<id>".
    static QString studentPath(const QVariant &studentId);
    static QString pictureUrl(const QVariantMap &record, int index, bool large);
    static QString cacheName(const QVariant &studentId);
    static QString studentCacheName(const QVariant &studentId);
    static QString backgroundCacheName(const QVariant &studentId);

private:
    void group(const QVariantList &answer, const QDateTime &now);

    QList<Group> m_groups;
    QVariantList m_summaryDatas;
    QString m_lastYearString;
    int m_pageNumber = 0;
    int m_loadedElements = 0;
    QVariant m_searchTime;
    QString m_searchLabels;
    QVariant m_startTime;
    QVariant m_endTime;
    qint64 m_openedId = kNoneOpened;
};
