// The instant-messaging server's question: is this the credential of this account? POST
// "rest/im/check" with the form fields "account" and "imToken", asked with the secret the two servers
// share (SimAccess::ImServer). The answer is {"valid": true} only for the credential of an open session
// whose IM account is the one named; a wrong, ended, expired or malformed one, another account's, or
// an account that does not exist all get the same {"valid": false}, so the route tells nobody which
// accounts exist. Only the IM server can ask at all, and a credential is 256 random bits.
//
// A valid answer also names the class rooms the account belongs to ("rooms": each with its "room", the
// class's room name, and "name", the class's), as the bureau's records say now: a teacher's classes and
// the classes of a parent's children whose links are approved. The IM server makes the account a member
// of each, so a parent a teacher has just approved can use the class's chat as the seeded parents do.
#include <QJsonArray>
#include <QJsonObject>

#include "SimServer.h"
#include "routes/SimFamilyRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Neither value is ever longer: a longer one is refused unread.
constexpr qsizetype kMaxImAccountLength = 64;
constexpr qsizetype kMaxImTokenLength = 256;

// Only the body counts: a credential in the address would end up in logs along the way.
QString imCheckField(const SimRequest &request, const QString &name)
{
    for (const auto &[field, value] : request.form)
        if (field == name)
            return value;
    return {};
}

// The class rooms of the IM account `account` (a teacher's or a parent's id), in the answer's form.
QJsonArray imClassRooms(const SimData &data, const QString &account)
{
    bool idOk = false;
    const qint64 id = account.toLongLong(&idOk);
    QList<qint64> classIds;
    if (!idOk)
        return {};
    if (const std::optional<QJsonObject> teacher = data.record(QStringLiteral("teachers"), id)) {
        for (const QJsonValue &classId : teacher->value(QStringLiteral("classIds")).toArray())
            classIds << classId.toInteger();
    } else {
        for (const qint64 studentId : approvedStudentIds(data, id))
            if (const std::optional<QJsonObject> student = data.record(QStringLiteral("students"), studentId))
                classIds << student->value(QStringLiteral("classesId")).toInteger();
    }
    QJsonArray rooms;
    QList<qint64> named;
    for (const qint64 classId : std::as_const(classIds)) {
        const std::optional<QJsonObject> schoolClass = data.record(QStringLiteral("classes"), classId);
        const QString room =
            schoolClass ? schoolClass->value(QStringLiteral("idDisk")).toString() : QString();
        if (room.isEmpty() || named.contains(classId))
            continue;
        named << classId;
        rooms.append(QJsonObject{{QStringLiteral("room"), room},
                                 {QStringLiteral("name"), schoolClass->value(QStringLiteral("name"))}});
    }
    return rooms;
}
} // namespace

void registerImAuthRoutes(SimServer &server)
{
    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/im/check"),
        [&server](const SimRequest &request) {
            const QString account = imCheckField(request, QStringLiteral("account"));
            const QString token = imCheckField(request, QStringLiteral("imToken"));
            const bool valid = !account.isEmpty() && account.size() <= kMaxImAccountLength &&
                               token.size() <= kMaxImTokenLength &&
                               server.sessions().checkImToken(account, token);
            if (!valid)
                return SimResponse::json(QJsonObject{{QStringLiteral("valid"), false}});
            return SimResponse::json(
                QJsonObject{{QStringLiteral("valid"), true},
                            {QStringLiteral("rooms"), imClassRooms(server.data(), account)}});
        },
        SimAccess::ImServer);
}

} // namespace sim
