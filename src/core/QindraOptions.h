#pragma once

#include <optional>

#include <QSize>
#include <QString>
#include <QStringList>

// The command line of `qindra`: --server URL, --home DIR (or QINDRA_HOME), --size WxH in points.
struct QindraOptions
{
    QString server;            // scheme and host of both roots; empty: the configured default
    QString home;              // the app's home folder
    QSize size{375, 667};      // window size in points

    // Parses `arguments` (argv, program name first). On bad input prints the reason and returns none.
    static std::optional<QindraOptions> parse(const QStringList &arguments);
    static std::optional<QSize> parseSize(const QString &text);
};
