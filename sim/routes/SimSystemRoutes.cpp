// The system notice the app asks for at every start. It is readable without a session: the app
// asks before anybody has signed in.
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

void registerSystemRoutes(SimServer &server)
{
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/halt/get"),
        [&server](const SimRequest &) {
            if (const std::optional<QJsonObject> notice = server.systemNotice())
                return SimResponse::json(*notice);
            return SimResponse::json(QJsonObject{{QStringLiteral("available"), false},
                                                 {QStringLiteral("id"), 0},
                                                 {QStringLiteral("description"), QString()}});
        },
        SimAccess::Public);
}

} // namespace sim
