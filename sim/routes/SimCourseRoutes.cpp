// The courses of a class: which course each teacher gives in which class ("classesTeachers", with the
// course names in "courses"). Both lists answer only for a class of the session (a teacher's own
// classes, a parent's children's classes); the teacher's own list only for a teacher.
//   GET rest/classesTeacher (classesId, page, rows): every course of the class
//   GET rest/classesTeacher/teacher (classesId, page, rows): the courses the session's teacher gives
// Each entry: "id", "classesId", "courseId", "courseName", "teacherId", "teacherName", in the order
// of the seed.
#include <QJsonArray>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kClassesTeachers = QStringLiteral("classesTeachers");
constexpr int kMaxRows = 1000;

std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

qint64 field(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// The classes the session's user works in: a teacher's own, a parent's children's.
QList<qint64> classesOf(const SimServer &server, const SimSession &session)
{
    QList<qint64> classes;
    if (session.userType == kTeacherUser) {
        if (const auto teacher = server.data().record(QStringLiteral("teachers"), session.userId))
            for (const QJsonValue &id : teacher->value(QStringLiteral("classIds")).toArray())
                classes << id.toInteger();
    } else if (const auto parent = server.data().record(QStringLiteral("parents"), session.userId)) {
        for (const QJsonValue &id : parent->value(QStringLiteral("studentIds")).toArray())
            if (const auto student = server.data().record(QStringLiteral("students"), id.toInteger()))
                classes << field(*student, "classesId");
    }
    return classes;
}

QJsonObject courseEntry(const SimServer &server, const QJsonObject &link)
{
    const std::optional<QJsonObject> course =
        server.data().record(QStringLiteral("courses"), field(link, "courseId"));
    const std::optional<QJsonObject> teacher =
        server.data().record(QStringLiteral("teachers"), field(link, "teacherId"));
    return QJsonObject{
        {QStringLiteral("id"), link.value(QStringLiteral("id"))},
        {QStringLiteral("classesId"), link.value(QStringLiteral("classesId"))},
        {QStringLiteral("courseId"), link.value(QStringLiteral("courseId"))},
        {QStringLiteral("courseName"),
         course ? course->value(QStringLiteral("name")) : QJsonValue(QString())},
        {QStringLiteral("teacherId"), link.value(QStringLiteral("teacherId"))},
        {QStringLiteral("teacherName"),
         teacher ? teacher->value(QStringLiteral("name")) : QJsonValue(QString())},
    };
}

// One page of the class's courses, those of `teacherId` only when it is given.
SimResponse courses(const SimServer &server, const SimRequest &request, std::optional<qint64> teacherId)
{
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    if (!classId || !classesOf(server, *request.session).contains(*classId))
        return SimResponse::refusal(QStringLiteral("不是您的班级"));
    const std::optional<SimPaging> paging = SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows));
    if (!paging)
        return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
    QJsonArray entries;
    qsizetype skipped = 0;
    for (const QJsonObject &link :
         server.data().recordsWhere(kClassesTeachers, QStringLiteral("classesId"), double(*classId))) {
        if (teacherId && field(link, "teacherId") != *teacherId)
            continue;
        if (skipped++ < paging->first())
            continue;
        if (entries.size() == paging->rows())
            break;
        entries.append(courseEntry(server, link));
    }
    return SimResponse::json(entries);
}
} // namespace

void registerCourseRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/classesTeacher"),
                    [&server](const SimRequest &request) { return courses(server, request, std::nullopt); });

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/classesTeacher/teacher"),
                    [&server](const SimRequest &request) {
                        if (request.session->userType != kTeacherUser)
                            return SimResponse::refusal(QStringLiteral("只有老师可以查看任教课程"));
                        return courses(server, request, request.session->userId);
                    });
}

} // namespace sim
