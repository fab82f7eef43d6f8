#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The elective choice's state: the electives as the server listed them and the ids the user ticked,
// in the order ticked. A load replaces both (the ticks become the server's "choosed" ones, so unsaved
// ticks go); a course whose pupils have reached its capacity can be neither ticked nor unticked. The
// submission sends the pupil and one "electiveId" per tick, in tick order. Widget-free, so tested
// alone.
class QVElectiveChoice
{
public:
    enum class Tick {
        Changed, // ticked or unticked
        Full,    // the course's count has reached its capacity: nothing changed
        NoCourse // no course at that row
    };

    static constexpr int kRows = 100;
    static constexpr const char *kTitle = "选课";
    static constexpr const char *kFullText = "该课程人数已满";
    static constexpr const char *kSubmittingText = "提交...";
    static constexpr const char *kSubmitPath = "rest/elective/student";
    static constexpr const char *kSubmitFailedText = "网络连接错误，请检查网络连接！";
    static constexpr const char *kStudentsTitle = "学生数";
    static constexpr const char *kStudentsPath = "rest/elective/student";
    // The elective's introduction on the detail page.
    static constexpr int kDetailNewsType = 3;

    // A teacher's electives are those she gives; everybody else's those open to the current pupil.
    static QString listPath(int userType);
    static QVariantMap listParameters(int userType, qint64 studentId, qint64 userId);
    // Keyed by the pupil (0 for a teacher).
    static QString listCacheName(qint64 studentId);
    static QVariantMap studentsParameters(const QVariant &electiveId);
    static QString studentsCacheName(const QVariant &electiveId);

    // Takes a list answer (true); anything else changes nothing (false).
    bool deal(const QVariant &answer);
    Tick toggle(int row);

    const QVariantList &courses() const { return m_courses; }
    QVariantMap course(int row) const { return m_courses.value(row).toMap(); }
    // The ticked ids as the server sent them, in tick order.
    const QVariantList &tickedIds() const { return m_ticked; }
    bool isTicked(int row) const;

    // The plain field "studentId" and the repeated field "electiveId" (none when nothing is ticked).
    static QVariantMap submitParameters(qint64 studentId);
    QVariantMap submitArrayParameters() const;

private:
    int tickIndex(const QVariant &id) const;

    QVariantList m_courses;
    QVariantList m_ticked;
};
