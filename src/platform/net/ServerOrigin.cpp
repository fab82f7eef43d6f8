/*
 * Reduces an address to scheme, host and port and compares servers by those three. Both checks
 * pass the address through of(), so one that it turns down matches no server.
 */
#include "platform/net/ServerOrigin.h"

#include <utility>

namespace platform {

namespace {
int defaultPortOf(const QString &scheme)
{
    return scheme == QLatin1String("https") ? 443 : 80;
}
} // namespace

ServerOrigin::ServerOrigin(QString scheme, QString host, int port)
    : m_scheme(std::move(scheme)), m_host(std::move(host)), m_port(port)
{
}

std::optional<ServerOrigin> ServerOrigin::of(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        address.host().isEmpty() || !address.userName().isEmpty() || !address.password().isEmpty() ||
        !address.userInfo().isEmpty())
        return std::nullopt;
    // The lower case and the filled-in port let the member-wise comparison work: an https address
    // without a port equals one that writes 443.
    return ServerOrigin(scheme, address.host().toLower(), address.port(defaultPortOf(scheme)));
}

bool ServerOrigin::serves(const QUrl &address) const
{
    const std::optional<ServerOrigin> server = of(address);
    return server && *server == *this;
}

bool ServerOrigin::anyServes(const QList<ServerOrigin> &servers, const QUrl &address)
{
    const std::optional<ServerOrigin> server = of(address);
    return server && servers.contains(*server);
}

QString ServerOrigin::toString() const
{
    // An IPv6 host is held without brackets; they keep its colons apart from the one before the
    // port.
    const QString host =
        m_host.contains(QLatin1Char(':')) ? QLatin1Char('[') + m_host + QLatin1Char(']') : m_host;
    return QStringLiteral("%1://%2:%3").arg(m_scheme, host).arg(m_port);
}

} // namespace platform
