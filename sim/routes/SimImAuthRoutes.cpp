// The instant-messaging server's question: is this the credential of this account? POST
// "rest/im/check" with the form fields "account" and "imToken", asked with the secret the two servers
// share (SimAccess::ImServer). The answer is {"valid": true} only for the credential of an open session
// whose IM account is the one named; a wrong, ended, expired or malformed one, another account's, or
// an account that does not exist all get the same {"valid": false}, so the route tells nobody which
// accounts exist. Only the IM server can ask at all, and a credential is 256 random bits.
#include <QJsonObject>

#include "SimServer.h"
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
            return SimResponse::json(QJsonObject{{QStringLiteral("valid"), valid}});
        },
        SimAccess::ImServer);
}

} // namespace sim
