#pragma once

#include <optional>

#include <QSize>
#include <QString>
#include <QStringList>

// The command line of `qindra`: --server URL, --home DIR (or QINDRA_HOME), --size WxH in points.
struct QindraOptions
{
    QString server;       // scheme and host of both roots; empty: the configured default
    QString home;         // the app's home folder
    QSize size{375, 667}; // window size in points

    // Parses `arguments` (argv, program name first). On bad input prints the reason and returns none.
    static std::optional<QindraOptions> parse(const QStringList &arguments);
    static std::optional<QSize> parseSize(const QString &text);
    // The server address of --server as "scheme://host[:port]". The address is the base of every
    // request, so it holds an http or https scheme, a host and at most a port and a lone "/"; anything
    // else (a path, a query, a fragment, a user name) would change or cut every request's address and
    // is refused, with the reason in `reason`.
    static std::optional<QString> parseServer(const QString &text, QString *reason = nullptr);
};
