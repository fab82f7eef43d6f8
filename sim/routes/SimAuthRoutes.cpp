// The sign-in protocol: GET "rest/auth" lists an account's identities, POST "rest/auth/teacher",
// "rest/auth/parents" or "rest/auth" signs in as one of them and opens a session (with the session's
// IM credential where the server issues them), DELETE "rest/auth" ends it.
#include "routes/SimAuthRoutes.h"

#include <algorithm>

#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Works as a list of permitted fields: one added to a stored record stays out of the answers until
// it is named in the call. A field the record lacks is left out rather than sent as null.
QJsonObject pick(const QJsonObject &record, std::initializer_list<const char *> fields)
{
    QJsonObject picked;
    for (const char *field : fields) {
        const QString name = QString::fromLatin1(field);
        if (record.contains(name))
            picked.insert(name, record.value(name));
    }
    return picked;
}

qint64 idOf(const QJsonObject &record)
{
    return record.value(QStringLiteral("id")).toInteger();
}

// An unknown school gives an empty name, so an identity there is still listed, just without a
// school name.
QString nameOfSchool(const SimData &data, qint64 schoolId)
{
    const std::optional<QJsonObject> school = data.record(QStringLiteral("schools"), schoolId);
    return school ? school->value(QStringLiteral("name")).toString() : QString();
}

// Takes the first record when several share the username. A parent is thus one record for all
// schools, whereas a teacher has one record per school.
std::optional<QJsonObject> parentOf(const SimData &data, const QString &username)
{
    const QList<QJsonObject> parents =
        data.recordsWhere(QStringLiteral("parents"), QStringLiteral("username"), username);
    if (parents.isEmpty())
        return std::nullopt;
    return parents.first();
}

// The parent's children, in the parent record's order, then those linked since (in "studentParents",
// approved or still waiting for the teacher), with the school each one attends.
QList<QPair<QJsonObject, qint64>> childrenOf(const SimData &data, const QJsonObject &parent)
{
    // The ids are collected first so that a pupil who is both in the record and linked appears
    // once. With "studentIds" 4 and 7 and links to 7 and 9 the result is 4, 7, 9.
    QList<qint64> ids;
    for (const QJsonValue &id : parent.value(QStringLiteral("studentIds")).toArray())
        ids.append(id.toInteger());
    for (const QJsonObject &link :
         data.recordsWhere(QStringLiteral("studentParents"), QStringLiteral("parentsId"),
                           parent.value(QStringLiteral("id")))) {
        const qint64 id = link.value(QStringLiteral("studentId")).toInteger();
        if (!ids.contains(id))
            ids.append(id);
    }
    QList<QPair<QJsonObject, qint64>> children;
    for (const qint64 id : std::as_const(ids)) {
        // An id whose pupil record no longer exists is passed over without an error.
        const std::optional<QJsonObject> student = data.record(QStringLiteral("students"), id);
        if (!student)
            continue;
        // The school is known only through the pupil's class. Without a class record it becomes 0,
        // and signInIdentities skips that value.
        const std::optional<QJsonObject> schoolClass =
            data.record(QStringLiteral("classes"), student->value(QStringLiteral("classesId")).toInteger());
        children.append(
            {*student, schoolClass ? schoolClass->value(QStringLiteral("schoolId")).toInteger() : 0});
    }
    return children;
}

// "type" and "schoolId" are the two values that openSession needs in order to sign in as this
// identity.
QJsonObject identity(int type, qint64 schoolId, const QString &username, const QString &schoolName,
                     const QString &name)
{
    return QJsonObject{{QStringLiteral("type"), type},
                       {QStringLiteral("schoolId"), schoolId},
                       {QStringLiteral("username"), username},
                       {QStringLiteral("schoolName"), schoolName},
                       {QStringLiteral("name"), name}};
}

// What every school identity's answer shares: the session, the global settings, the school and
// its bureau.
QJsonObject schoolAnswer(const SimData &data, const SimSession &session)
{
    QJsonObject answer{{QStringLiteral("rsessionid"), session.id},
                       {QStringLiteral("global"), data.value(QStringLiteral("global"))}};
    // An unknown school leaves the "school" field out, while "education" is always present, as an
    // empty object when nothing is stored for it.
    const std::optional<QJsonObject> school = data.record(QStringLiteral("schools"), session.schoolId);
    if (school)
        answer.insert(QStringLiteral("school"), pick(*school, {"id", "name", "years", "pic"}));
    answer.insert(QStringLiteral("education"), pick(data.value(QStringLiteral("education")).toObject(),
                                                    {"id", "name", "region", "available"}));
    return answer;
}

// Leaves out the username and the pupil ids; in a school sign-in the pupils go out separately
// under "student".
QJsonObject parentRecord(const QJsonObject &parent)
{
    return pick(parent, {"id", "name", "reportEducation", "updateTime", "createTime"});
}

// A server that shares a secret with the IM server hands the new session's IM credential over with
// its sign-in answer: the app signs in to the IM server with it, as no other account can.
QJsonObject withImCredential(SimServer &server, QJsonObject answer)
{
    // The answer must already hold "rsessionid", since the credential is issued for the session
    // named there. The three successful ends of openSession all pass through here, so a new kind
    // of sign-in has to do the same.
    if (server.issuesImCredentials())
        answer.insert(QStringLiteral("imToken"),
                      server.sessions().issueImToken(answer.value(QStringLiteral("rsessionid")).toString()));
    return answer;
}

// The password is checked here because openSession does not ask for one. A wrong password gives an
// unauthorized answer; a right one without the requested identity gives a bad request with the
// reason.
SimResponse signInAs(SimServer &server, const SimRequest &request, int userType)
{
    const QString username = request.value(QStringLiteral("username"));
    if (!server.data().checkPassword(username, request.value(QStringLiteral("password"))))
        return SimResponse::unauthorized();
    QString refusal;
    const std::optional<QJsonObject> answer = openSession(
        server, username, userType, request.value(QStringLiteral("schoolId")).toLongLong(), &refusal);
    if (!answer)
        return SimResponse::badRequest(refusal);
    return SimResponse::json(*answer);
}
} // namespace

QJsonArray signInIdentities(const SimData &data, const QString &username)
{
    QJsonArray identities;
    QList<QJsonObject> teachers =
        data.recordsWhere(QStringLiteral("teachers"), QStringLiteral("username"), username);
    // Orders the teacher identities by school id. The sort is stable, so two records at the same
    // school keep the order in which they are stored.
    std::stable_sort(teachers.begin(), teachers.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("schoolId")).toInteger() <
               b.value(QStringLiteral("schoolId")).toInteger();
    });
    for (const QJsonObject &teacher : std::as_const(teachers)) {
        const qint64 schoolId = teacher.value(QStringLiteral("schoolId")).toInteger();
        identities.append(identity(kTeacherUser, schoolId, username, nameOfSchool(data, schoolId),
                                   teacher.value(QStringLiteral("name")).toString()));
    }
    if (const std::optional<QJsonObject> parent = parentOf(data, username)) {
        // Gives one parent identity per school, not per child: children at schools 2, 2 and 5
        // yield two identities. A parent without children yields none, though a sign-in as
        // kNoSchoolRoleUser still works for them.
        QList<qint64> schools;
        for (const auto &[student, schoolId] : childrenOf(data, *parent))
            if (schoolId != 0 && !schools.contains(schoolId))
                schools.append(schoolId);
        for (qint64 schoolId : std::as_const(schools))
            identities.append(identity(kParentUser, schoolId, username, nameOfSchool(data, schoolId),
                                       parent->value(QStringLiteral("name")).toString()));
    }
    return identities;
}

// Does not verify a password, so the caller must have done that already. Sessions are created
// after the identity has been found, which means a refused sign-in leaves no session behind.
std::optional<QJsonObject> openSession(SimServer &server, const QString &username, int userType,
                                       qint64 schoolId, QString *refusal)
{
    const SimData &data = server.data();
    // Lets the refusals below set the reason and return in one statement. The caller may pass a
    // null pointer when the reason does not matter.
    const auto refuse = [refusal](const QString &reason) {
        if (refusal)
            *refusal = reason;
        return std::nullopt;
    };

    if (userType == kTeacherUser) {
        for (const QJsonObject &teacher :
             data.recordsWhere(QStringLiteral("teachers"), QStringLiteral("username"), username)) {
            // An account can have a teacher record at several schools, and the requested school
            // picks the one to use. If none fits, the loop ends and the refusal after it applies.
            if (teacher.value(QStringLiteral("schoolId")).toInteger() != schoolId)
                continue;
            // The last argument becomes the session's userId. It is the id of the teacher record
            // here and of the parent record in the branches below, so later code has to look at
            // userType before it uses the id.
            const SimSession session = server.sessions().create(username, userType, schoolId, idOf(teacher));
            QJsonObject answer = schoolAnswer(data, session);
            answer.insert(QStringLiteral("teacher"),
                          pick(teacher, {"id", "name", "type", "updateTime", "createTime"}));
            QJsonArray classes;
            // Class ids without a class record are dropped, so "classes" can be shorter than the
            // teacher's "classIds".
            for (const QJsonValue &id : teacher.value(QStringLiteral("classIds")).toArray())
                if (const std::optional<QJsonObject> schoolClass =
                        data.record(QStringLiteral("classes"), id.toInteger()))
                    classes.append(pick(*schoolClass, {"id", "name", "idDisk"}));
            answer.insert(QStringLiteral("classes"), classes);
            return withImCredential(server, answer);
        }
        return refuse(QStringLiteral("no teacher identity at school %1").arg(schoolId));
    }

    const std::optional<QJsonObject> parent = parentOf(data, username);
    // This sign-in belongs to no school: the session gets school 0 and the answer has no "school"
    // or "education". The schoolId argument is ignored.
    if (userType == kNoSchoolRoleUser) {
        if (!parent)
            return refuse(QStringLiteral("no parent record for this account"));
        const SimSession session = server.sessions().create(username, userType, 0, idOf(*parent));
        return withImCredential(server,
                                QJsonObject{{QStringLiteral("rsessionid"), session.id},
                                            {QStringLiteral("global"), data.value(QStringLiteral("global"))},
                                            {QStringLiteral("parents"), parentRecord(*parent)}});
    }

    if (userType == kParentUser && parent) {
        QJsonArray students;
        for (const auto &[student, studentSchool] : childrenOf(data, *parent)) {
            // childrenOf returns just the school's id, so the class is read again for its name and
            // "idDisk". A pupil whose class is missing is left out, even if the requested school
            // is 0.
            const std::optional<QJsonObject> schoolClass = data.record(
                QStringLiteral("classes"), student.value(QStringLiteral("classesId")).toInteger());
            if (studentSchool != schoolId || !schoolClass)
                continue;
            QJsonObject entry =
                pick(student, {"id", "name", "classesId", "birthday", "gender", "createTime", "updateTime"});
            // A pupil record points to its class and not to a school, so these fields are filled
            // in from the class.
            entry.insert(QStringLiteral("schoolId"), schoolClass->value(QStringLiteral("schoolId")));
            entry.insert(QStringLiteral("classesName"), schoolClass->value(QStringLiteral("name")));
            entry.insert(QStringLiteral("idDisk"), schoolClass->value(QStringLiteral("idDisk")));
            students.append(entry);
        }
        // The children are gathered before the session is created, because having at least one
        // child at the school is what makes the parent identity valid there.
        if (!students.isEmpty()) {
            const SimSession session = server.sessions().create(username, userType, schoolId, idOf(*parent));
            QJsonObject answer = schoolAnswer(data, session);
            answer.insert(QStringLiteral("parents"), parentRecord(*parent));
            answer.insert(QStringLiteral("student"), students);
            return withImCredential(server, answer);
        }
    }
    // Reached both when the account has no parent record and when none of the children attends the
    // requested school; the caller gets the same reason for both.
    if (userType == kParentUser)
        return refuse(QStringLiteral("no parent identity at school %1").arg(schoolId));
    return refuse(QStringLiteral("unknown user type %1").arg(userType));
}

void registerAuthRoutes(SimServer &server)
{
    // Lists the identities without opening a session, so the password has to be sent again with
    // the sign-in that follows. It is public because the caller has no session at this point.
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/auth"),
        [&server](const SimRequest &request) {
            const QString username = request.value(QStringLiteral("username"));
            if (!server.data().checkPassword(username, request.value(QStringLiteral("password"))))
                return SimResponse::unauthorized();
            // A correct password with no teacher or parent identity still succeeds and answers an
            // empty array, as for a parent who has just registered.
            return SimResponse::json(signInIdentities(server.data(), username));
        },
        SimAccess::Public);

    // The three sign-in routes differ only in the user type they hand to signInAs, so the path and
    // not the request's fields decides the role.
    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/auth/teacher"),
        [&server](const SimRequest &request) { return signInAs(server, request, kTeacherUser); },
        SimAccess::Public);
    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/auth/parents"),
        [&server](const SimRequest &request) { return signInAs(server, request, kParentUser); },
        SimAccess::Public);
    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/auth"),
        [&server](const SimRequest &request) { return signInAs(server, request, kNoSchoolRoleUser); },
        SimAccess::Public);

    // Not public, unlike the routes above: the handler ends the session that the request came with
    // and reads its id from request.session.
    server.addRoute(QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/auth"),
                    [&server](const SimRequest &request) {
                        server.sessions().end(request.session->id);
                        return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
                    });
}

} // namespace sim
