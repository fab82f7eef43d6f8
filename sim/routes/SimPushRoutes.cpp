// The push provider's registration, tooling of this simulated server rather than the bureau's API: POST
// "push/tags" with the session replaces the tags the signed-in account's app wants pushes under by the
// form fields "tag" (none: no pushes). A tag is 1 to 40 characters; a longer or empty one is refused.
#include <QSet>

#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
constexpr qsizetype kMaxTagLength = 40;
constexpr qsizetype kMaxTags = 200;
} // namespace

void registerPushRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("POST"), QStringLiteral("push/tags"),
                    [&server](const SimRequest &request) {
                        const QStringList given = request.values(QStringLiteral("tag"));
                        if (given.size() > kMaxTags)
                            return SimResponse::badRequest(QStringLiteral("at most 200 tags"));
                        QSet<QString> tags;
                        for (const QString &tag : given) {
                            if (tag.isEmpty() || tag.size() > kMaxTagLength)
                                return SimResponse::badRequest(QStringLiteral("a tag is 1 to 40 characters"));
                            tags.insert(tag);
                        }
                        if (!server.pushRegistry().setTags(*request.session, tags))
                            return SimResponse::refusal(QStringLiteral("this identity receives no pushes"));
                        return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
                    });
}

} // namespace sim
