// A course knowledge item of the session's school ("courseKnowledge"), as the detail page reads and
// deletes it:
//   GET    rest/courseKnowledge/<id>  the record, or null when it is not there
//   DELETE rest/courseKnowledge/<id>  a teacher of the school removes it; a parent is refused
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kKnowledge = QStringLiteral("courseKnowledge");

std::optional<QJsonObject> knowledgeOf(const SimServer &server, const SimRequest &request)
{
    bool ok = false;
    const qint64 id = request.arg(QStringLiteral("id")).toLongLong(&ok);
    const std::optional<QJsonObject> record = ok ? server.data().record(kKnowledge, id) : std::nullopt;
    if (!record || record->value(QStringLiteral("schoolId")).toInteger() != request.session->schoolId)
        return std::nullopt;
    return record;
}
} // namespace

void registerCourseKnowledgeRoutes(SimServer &server)
{
    const QString item = kSchoolRoot + QStringLiteral("rest/courseKnowledge/:id");
    server.addRoute(QStringLiteral("GET"), item, [&server](const SimRequest &request) {
        const std::optional<QJsonObject> record = knowledgeOf(server, request);
        return record ? SimResponse::json(*record) : SimResponse::bytes("application/json", "null");
    });
    server.addRoute(QStringLiteral("DELETE"), item, [&server](const SimRequest &request) {
        const std::optional<QJsonObject> record = knowledgeOf(server, request);
        if (!record)
            return SimResponse::refusal(QStringLiteral("数据不存在或已被删除"), 404);
        if (request.session->userType != 0)
            return SimResponse::refusal(QStringLiteral("只有老师可以删除"));
        server.data().remove(kKnowledge, record->value(QStringLiteral("id")).toInteger());
        return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
    });
}

} // namespace sim
