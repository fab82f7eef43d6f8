// The school's own pages: "rest/school/{id}" gives one school's public card (any school of the
// bureau, as the region tab lists them all), "rest/address" the address book of the session's school
// a page at a time ("page" from 0, "rows" per page).
#include <QJsonArray>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
constexpr int kMaxAddressRows = 1000;

// The fields of a school that its card shows; what the server keeps besides stays inside.
QJsonObject schoolCard(const QJsonObject &school)
{
    QJsonObject card;
    for (const char *key : {"id", "name", "address", "url", "email", "phone", "pic", "description"}) {
        const QString field = QString::fromLatin1(key);
        if (school.contains(field))
            card.insert(field, school.value(field));
    }
    return card;
}

QJsonObject contactOf(QJsonObject record)
{
    record.remove(QStringLiteral("schoolId"));
    return record;
}
} // namespace

void registerSchoolRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/school/:id"),
                    [&server](const SimRequest &request) {
                        bool ok = false;
                        const qint64 id = request.arg(QStringLiteral("id")).toLongLong(&ok);
                        const std::optional<QJsonObject> school =
                            ok ? server.data().record(QStringLiteral("schools"), id) : std::nullopt;
                        if (!school)
                            return SimResponse::notFound();
                        return SimResponse::json(schoolCard(*school));
                    });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/address"),
        [&server](const SimRequest &request) {
            const std::optional<SimPaging> paging =
                SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxAddressRows));
            if (!paging)
                return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
            const QList<QJsonObject> contacts = server.data().recordsWhere(
                QStringLiteral("addressBook"), QStringLiteral("schoolId"), double(request.session->schoolId));
            QJsonArray entries;
            for (const QJsonObject &contact : paging->of(contacts))
                entries.append(contactOf(contact));
            return SimResponse::json(entries);
        });
}

} // namespace sim
