// The teachers of a class, as the contact books list them:
//   GET rest/teacher (classesId, page, rows): the class's teachers in id order, each {"id", "name",
//       "courseName" (the class's courses the teacher gives, joined with "、"; else the course on the
//       teacher's record), "mobile" (empty when the teacher left none), "updateTime", "createTime"}
// Only a member of the class (its teacher, or a parent of one of its pupils) gets the list; anyone
// else gets the server's refusal.
#include "routes/SimTeacherRoutes.h"

#include <algorithm>

#include <QJsonArray>
#include <QStringList>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
constexpr int kTeacherRoutesMaxRows = 1000;

qint64 teacherRouteField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

QString courseNamesOf(const SimData &data, const QJsonObject &teacher, qint64 classId)
{
    QStringList names;
    for (const QJsonObject &link :
         data.recordsWhere(QStringLiteral("classesTeachers"), QStringLiteral("classesId"), double(classId))) {
        if (teacherRouteField(link, "teacherId") != teacherRouteField(teacher, "id"))
            continue;
        if (const auto course = data.record(QStringLiteral("courses"), teacherRouteField(link, "courseId")))
            names << course->value(QStringLiteral("name")).toString();
    }
    return names.isEmpty() ? teacher.value(QStringLiteral("courseName")).toString()
                           : names.join(QStringLiteral("、"));
}

QJsonObject teacherEntry(const SimData &data, const QJsonObject &teacher, qint64 classId)
{
    // A record may keep a contact number apart from its sign-in name; an empty one means the teacher
    // left no number.
    const QJsonValue mobile = teacher.contains(QLatin1String("mobile"))
                                  ? teacher.value(QStringLiteral("mobile"))
                                  : teacher.value(QStringLiteral("username"));
    return QJsonObject{{QStringLiteral("id"), teacher.value(QStringLiteral("id"))},
                       {QStringLiteral("name"), teacher.value(QStringLiteral("name"))},
                       {QStringLiteral("courseName"), courseNamesOf(data, teacher, classId)},
                       {QStringLiteral("mobile"), mobile.toString()},
                       {QStringLiteral("updateTime"), teacher.value(QStringLiteral("updateTime"))},
                       {QStringLiteral("createTime"), teacher.value(QStringLiteral("createTime"))}};
}

SimResponse listTeachers(SimServer &server, const SimRequest &request)
{
    bool idOk = false;
    const qint64 classId = request.value(QStringLiteral("classesId")).toLongLong(&idOk);
    if (!idOk || !sessionClassIds(server, *request.session).contains(classId))
        return notOfClassRefusal(server, request);
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kTeacherRoutesMaxRows));
    if (!paging)
        return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
    QList<QJsonObject> teachers;
    for (const QJsonObject &teacher : server.data().records(QStringLiteral("teachers")))
        if (teacher.value(QStringLiteral("classIds")).toArray().contains(QJsonValue(double(classId))))
            teachers << teacher;
    std::sort(teachers.begin(), teachers.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return teacherRouteField(a, "id") < teacherRouteField(b, "id");
    });
    QJsonArray entries;
    for (const QJsonObject &teacher : paging->of(teachers))
        entries.append(teacherEntry(server.data(), teacher, classId));
    return SimResponse::json(entries);
}

} // namespace

QList<qint64> sessionClassIds(const SimServer &server, const SimSession &session)
{
    QList<qint64> classes;
    if (session.userType == kTeacherUser) {
        if (const auto teacher = server.data().record(QStringLiteral("teachers"), session.userId))
            for (const QJsonValue &id : teacher->value(QStringLiteral("classIds")).toArray())
                classes << id.toInteger();
    } else if (const auto parent = server.data().record(QStringLiteral("parents"), session.userId)) {
        for (const QJsonValue &id : parent->value(QStringLiteral("studentIds")).toArray())
            if (const auto student = server.data().record(QStringLiteral("students"), id.toInteger()))
                classes << teacherRouteField(*student, "classesId");
    }
    return classes;
}

SimResponse notOfClassRefusal(const SimServer &server, const SimRequest &request)
{
    bool idOk = false;
    const qint64 classId = request.value(QStringLiteral("classesId")).toLongLong(&idOk);
    if (idOk && request.session && request.session->userType != kTeacherUser) {
        // A link the parent made waits in "studentParents" with "audit" false until a teacher decides.
        for (const QJsonObject &link :
             server.data().recordsWhere(QStringLiteral("studentParents"), QStringLiteral("parentsId"),
                                        double(request.session->userId))) {
            if (link.value(QStringLiteral("audit")).toBool() ||
                teacherRouteField(link, "classesId") != classId)
                continue;
            if (const auto pupil =
                    server.data().record(QStringLiteral("students"), teacherRouteField(link, "studentId")))
                return SimResponse::refusal(
                    QStringLiteral("%1 (等待教师审核)").arg(pupil->value(QStringLiteral("name")).toString()));
        }
    }
    return SimResponse::refusal(QStringLiteral("不是您的班级"));
}

void registerTeacherRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/teacher"),
                    [&server](const SimRequest &request) { return listTeachers(server, request); });
}

} // namespace sim
