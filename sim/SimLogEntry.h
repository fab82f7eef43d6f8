#pragma once

#include <QByteArray>
#include <QStringList>

#include "SimRequest.h"

namespace sim {

// One request as the server saw it, with the status it answered (0: the connection was dropped).
// In memory the values are kept as sent, for tests; the log file redacts secrets.
struct SimLogEntry : SimRequest
{
    int status = 0;
    bool held = false;
    qint64 bytesSent = 0; // of the answer's body, as far as it went out (a cut answer sends less)

    // The longest line the log file gets for one request.
    static constexpr qsizetype kMaxJsonLineBytes = 8 * 1024;

    QStringList cookieNames() const;
    // One JSON line for the log file: method, path, query, form fields, cookie names, parts
    // (name, file name, content type, size) and status. Values of passwords, session ids and
    // codes are replaced by "***". A line that would pass `maxBytes` (-1: no limit) shrinks to the
    // method, the start of the path, the status, "truncated": true and the full line's size.
    QByteArray toJsonLine(qsizetype maxBytes = -1) const;

    static bool isSecretName(const QString &name);
};

} // namespace sim
