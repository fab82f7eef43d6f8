// The menus the tabs show: "rest/userMenu" on the school root gives the school or class menu of
// the session's school; "rest/menu/data" on the bureau root gives a bureau's module menu or, with
// "parentId", the sub-menu of one module. The bureau's menu is public information, readable
// signed out like the rest of the region tab.
#include <QJsonArray>

#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Menu entries as the app sees them: the seed's bookkeeping fields stay on the server.
QJsonObject entryOf(QJsonObject record)
{
    for (const char *field : {"schoolId", "educationId", "parentId", "menuType"})
        record.remove(QString::fromLatin1(field));
    return record;
}
} // namespace

void registerMenuRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/userMenu"),
                    [&server](const SimRequest &request) {
                        const QString type = request.value(QStringLiteral("type"));
                        if (type != QLatin1String("school") && type != QLatin1String("classes"))
                            return SimResponse::badRequest(QStringLiteral("type must be school or classes"));
                        QJsonArray entries;
                        for (const QJsonObject &record : server.data().recordsWhere(
                                 QStringLiteral("userMenus"), QStringLiteral("menuType"), type)) {
                            const qint64 schoolId = record.value(QStringLiteral("schoolId")).toInteger();
                            // An account without a school role has no school, so no menu.
                            if (request.session->schoolId != 0 &&
                                (schoolId == 0 || schoolId == request.session->schoolId))
                                entries.append(entryOf(record));
                        }
                        return SimResponse::json(entries);
                    });

    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("rest/menu/data"),
        [&server](const SimRequest &request) {
            bool idOk = false;
            const qint64 educationId = request.value(QStringLiteral("educationId")).toLongLong(&idOk);
            if (!idOk)
                return SimResponse::badRequest(QStringLiteral("educationId is required"));
            const qint64 parentId = request.value(QStringLiteral("parentId")).toLongLong();
            QJsonArray entries;
            for (const QJsonObject &record : server.data().recordsWhere(
                     QStringLiteral("educationMenus"), QStringLiteral("educationId"), double(educationId)))
                if (record.value(QStringLiteral("parentId")).toInteger() == parentId)
                    entries.append(entryOf(record));
            return SimResponse::json(entries);
        },
        SimAccess::Public);
}

} // namespace sim
