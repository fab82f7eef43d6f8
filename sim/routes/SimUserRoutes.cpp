// Users as the chat sees them: "rest/user/{id}" gives the chat-user record of a teacher or parent,
// {"name", "id", "type" (0 teacher, 1 parent), "updateTime"}, to a caller with a session.
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {

QJsonObject chatUserOf(const QJsonObject &record, int type)
{
    return QJsonObject{{QStringLiteral("name"), record.value(QStringLiteral("name"))},
                       {QStringLiteral("id"), record.value(QStringLiteral("id"))},
                       {QStringLiteral("type"), type},
                       {QStringLiteral("updateTime"), record.value(QStringLiteral("updateTime"))}};
}

} // namespace

void registerUserRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/user/:id"),
                    [&server](const SimRequest &request) {
                        bool ok = false;
                        const qint64 id = request.arg(QStringLiteral("id")).toLongLong(&ok);
                        if (!ok)
                            return SimResponse::notFound();
                        if (const auto teacher = server.data().record(QStringLiteral("teachers"), id))
                            return SimResponse::json(chatUserOf(*teacher, 0));
                        if (const auto parent = server.data().record(QStringLiteral("parents"), id))
                            return SimResponse::json(chatUserOf(*parent, 1));
                        return SimResponse::notFound();
                    });
}

} // namespace sim
