#pragma once

#include <optional>

#include <QList>
#include <QString>
#include <QUrl>

namespace platform {

// A web server as its scheme (http or https), host and port. Addresses that arrive from outside (a
// peer's attachment, a server's answer) are fetched only when one of the servers the app trusts
// serves them, so that such an address picks neither another host, nor another port on a trusted
// host, nor another scheme, and carries no user name that could hide the host it names.
class ServerOrigin
{
public:
    // The server of `address`: an http or https address with a host and without a user name or
    // password; its path, query and fragment are left aside. None for anything else.
    static std::optional<ServerOrigin> of(const QUrl &address);

    // Whether `address` is an address of this very server: the same scheme, the same host (in any
    // case) and the same port (the scheme's own when none is written), without a user name or
    // password.
    bool serves(const QUrl &address) const;
    // Whether one of `servers` serves `address`.
    static bool anyServes(const QList<ServerOrigin> &servers, const QUrl &address);

    QString scheme() const { return m_scheme; }
    QString host() const { return m_host; }
    int port() const { return m_port; }
    // "scheme://host:port".
    QString toString() const;

    bool operator==(const ServerOrigin &other) const = default;

private:
    ServerOrigin(QString scheme, QString host, int port);

    QString m_scheme;
    QString m_host; // lower case
    int m_port = 0;
};

} // namespace platform
