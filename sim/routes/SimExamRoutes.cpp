// The exams of a class's courses ("exams") and the pupils' scores in them ("courseScores", one record
// per pupil and exam; a record without "score" is a pupil the teacher has not marked yet).
//   GET rest/exam (classesId, courseId, page, rows): the exams of one course of the class, in the order
//     of the seed, each with its "termName" ("2025秋季"); for teachers of the class only.
//   GET rest/courseScore (classesId, courseId, page, rows, studentId?, examId?): the scores of one
//     course, exam by exam and pupil by pupil. Without "studentId" the whole class's, for teachers of
//     the class only; with it one pupil's, for that pupil's own parent only. "examId" keeps one exam.
// A score entry: "id", "examId", "examName", "studentId", "studentName", "courseId", "courseName",
// "score" (left out when the pupil has none), "averageScore" and "maxScore" (over the exam's marked
// scores, the average rounded to one decimal).
#include <cmath>

#include <QDateTime>
#include <QJsonArray>
#include <QTimeZone>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kExamCollection = QStringLiteral("exams");
const QString kScoreCollection = QStringLiteral("courseScores");
constexpr int kExamMaxRows = 1000;

std::optional<qint64> examNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

qint64 examField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

bool teachesClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    if (session.userType != kTeacherUser)
        return false;
    const auto teacher = server.data().record(QStringLiteral("teachers"), session.userId);
    return teacher &&
           teacher->value(QStringLiteral("classIds")).toArray().contains(QJsonValue(double(classId)));
}

bool isOwnChild(const SimServer &server, const SimSession &session, qint64 studentId)
{
    if (session.userType == kTeacherUser)
        return false;
    const auto parent = server.data().record(QStringLiteral("parents"), session.userId);
    return parent &&
           parent->value(QStringLiteral("studentIds")).toArray().contains(QJsonValue(double(studentId)));
}

struct ExamQuery
{
    qint64 classId = 0;
    qint64 courseId = 0;
    int page = 0;
    int rows = 0;
};

std::optional<ExamQuery> examQuery(const SimRequest &request)
{
    const std::optional<qint64> classId = examNumber(request.value(QStringLiteral("classesId")));
    const std::optional<qint64> courseId = examNumber(request.value(QStringLiteral("courseId")));
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kExamMaxRows));
    if (!classId || !courseId || !paging)
        return std::nullopt;
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    return ExamQuery{*classId, *courseId, int(paging->page()), int(paging->rows())};
}

SimResponse badExamQuery()
{
    return SimResponse::badRequest(
        QStringLiteral("classesId, courseId, page and rows (1 to 1000) are required"));
}

QList<QJsonObject> examsOf(const SimServer &server, const ExamQuery &query)
{
    QList<QJsonObject> exams;
    for (const QJsonObject &exam :
         server.data().recordsWhere(kExamCollection, QStringLiteral("classesId"), double(query.classId)))
        if (examField(exam, "courseId") == query.courseId)
            exams << exam;
    return exams;
}

// The school term of an exam by its date: "2025秋季" from August to January, "2026春季" from February.
QString examTermName(const QJsonValue &examTime)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(qint64(examTime.toDouble()), QTimeZone::utc()).date();
    if (date.month() >= 2 && date.month() <= 7)
        return QStringLiteral("%1春季").arg(date.year());
    return QStringLiteral("%1秋季").arg(date.month() == 1 ? date.year() - 1 : date.year());
}

QString recordName(const SimServer &server, const QString &collection, qint64 id)
{
    const auto record = server.data().record(collection, id);
    return record ? record->value(QStringLiteral("name")).toString() : QString();
}

// The exam's marked scores: their mean (one decimal) and their highest; zeros when none is marked.
std::pair<double, double> examFigures(const QList<QJsonObject> &scores)
{
    double sum = 0;
    double highest = 0;
    int marked = 0;
    for (const QJsonObject &score : scores) {
        const QJsonValue value = score.value(QStringLiteral("score"));
        if (!value.isDouble())
            continue;
        sum += value.toDouble();
        highest = marked == 0 ? value.toDouble() : std::max(highest, value.toDouble());
        ++marked;
    }
    return {marked == 0 ? 0.0 : std::round(sum / marked * 10) / 10, highest};
}

SimResponse examList(const SimServer &server, const SimRequest &request)
{
    const std::optional<ExamQuery> query = examQuery(request);
    if (!query)
        return badExamQuery();
    if (!teachesClass(server, *request.session, query->classId))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以查看考试"));
    QJsonArray entries;
    const QList<QJsonObject> exams = examsOf(server, *query);
    for (qsizetype i = qsizetype(query->page) * query->rows; i < exams.size() && entries.size() < query->rows;
         ++i) {
        const QJsonObject &exam = exams.at(i);
        entries.append(QJsonObject{
            {QStringLiteral("id"), exam.value(QStringLiteral("id"))},
            {QStringLiteral("classesId"), exam.value(QStringLiteral("classesId"))},
            {QStringLiteral("courseId"), exam.value(QStringLiteral("courseId"))},
            {QStringLiteral("courseName"), recordName(server, QStringLiteral("courses"), query->courseId)},
            {QStringLiteral("name"), exam.value(QStringLiteral("name"))},
            {QStringLiteral("examTime"), exam.value(QStringLiteral("examTime"))},
            {QStringLiteral("termName"), examTermName(exam.value(QStringLiteral("examTime")))},
        });
    }
    return SimResponse::json(entries);
}

SimResponse scoreList(const SimServer &server, const SimRequest &request)
{
    const std::optional<ExamQuery> query = examQuery(request);
    if (!query)
        return badExamQuery();
    std::optional<qint64> studentId;
    if (request.has(QStringLiteral("studentId"))) {
        studentId = examNumber(request.value(QStringLiteral("studentId")));
        if (!studentId)
            return badExamQuery();
    }
    std::optional<qint64> examId;
    if (request.has(QStringLiteral("examId"))) {
        examId = examNumber(request.value(QStringLiteral("examId")));
        if (!examId)
            return badExamQuery();
    }
    if (!studentId && !teachesClass(server, *request.session, query->classId))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以查看全班成绩"));
    if (studentId) {
        const auto student = server.data().record(QStringLiteral("students"), *studentId);
        if (!isOwnChild(server, *request.session, *studentId) || !student ||
            examField(*student, "classesId") != query->classId)
            return SimResponse::refusal(QStringLiteral("只能查看自己孩子的成绩"));
    }
    const QString courseName = recordName(server, QStringLiteral("courses"), query->courseId);
    QJsonArray entries;
    qsizetype skipped = 0;
    for (const QJsonObject &exam : examsOf(server, *query)) {
        const qint64 id = examField(exam, "id");
        if (examId && id != *examId)
            continue;
        const QList<QJsonObject> scores =
            server.data().recordsWhere(kScoreCollection, QStringLiteral("examId"), double(id));
        const auto [average, highest] = examFigures(scores);
        for (const QJsonObject &score : scores) {
            const qint64 pupil = examField(score, "studentId");
            if (studentId && pupil != *studentId)
                continue;
            if (skipped++ < qsizetype(query->page) * query->rows)
                continue;
            if (entries.size() == query->rows)
                return SimResponse::json(entries);
            QJsonObject entry{
                {QStringLiteral("id"), score.value(QStringLiteral("id"))},
                {QStringLiteral("examId"), id},
                {QStringLiteral("examName"), exam.value(QStringLiteral("name"))},
                {QStringLiteral("studentId"), pupil},
                {QStringLiteral("studentName"), recordName(server, QStringLiteral("students"), pupil)},
                {QStringLiteral("courseId"), query->courseId},
                {QStringLiteral("courseName"), courseName},
                {QStringLiteral("averageScore"), average},
                {QStringLiteral("maxScore"), highest},
            };
            if (score.contains(QStringLiteral("score")))
                entry.insert(QStringLiteral("score"), score.value(QStringLiteral("score")));
            entries.append(entry);
        }
    }
    return SimResponse::json(entries);
}
} // namespace

void registerExamRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/exam"),
                    [&server](const SimRequest &request) { return examList(server, request); });
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/courseScore"),
                    [&server](const SimRequest &request) { return scoreList(server, request); });
}

} // namespace sim
