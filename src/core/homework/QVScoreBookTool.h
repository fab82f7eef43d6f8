#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// The exam list and the score book of one course in the current class: their requests and cache
// names, the score book's five columns by user type (a teacher's rows are pupils of one exam, anybody
// else's the exams of the current pupil) and the text of each cell. Widget-free, so tested alone.
class QVScoreBookTool
{
public:
    static constexpr int kRows = 100;
    static constexpr int kColumnCount = 5;
    static constexpr const char *kExamsTitle = "考试列表";
    static constexpr const char *kScoreBookTitle = "成绩册";
    static constexpr const char *kNoExamsText = "暂无考试";
    static constexpr const char *kNoScoresText = "暂无考试成绩";
    static constexpr const char *kExamsPath = "rest/exam";
    static constexpr const char *kScoresPath = "rest/courseScore";

    QVScoreBookTool() = delete;

    static QVariantMap examsParameters(const QVariant &courseId);
    static QString examsCacheName(const QVariant &courseId);

    // A teacher asks for the class (of one exam when `examId` is given); anybody else for the current
    // pupil. "examId" goes only when given.
    static QVariantMap scoresParameters(int userType, const QVariant &courseId, const QVariant &examId);
    // A teacher's cache is per exam, a pupil's per course.
    static QString scoresCacheName(int userType, const QVariant &courseId, const QVariant &examId);

    static QStringList columnTitles(int userType);
    static QString cellText(const QVariantMap &record, int column, int userType);
    // One decimal of the value read as a single-precision number; empty when there is no value (absent,
    // an empty text, or no number at all), so an unmarked pupil never reads as 0.0.
    static QString scoreText(const QVariant &value);
};
