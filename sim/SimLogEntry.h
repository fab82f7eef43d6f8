#pragma once

#include <QByteArray>
#include <QStringList>

#include "SimRequest.h"

namespace sim {

// One request as the server saw it, with the status it answered (0: the connection was dropped).
// In memory the values are kept as sent, for tests, as far as they are small: what a request was
// (method, path, query, form fields, parts by name and size), not a large body. The log file
// redacts secrets.
struct SimLogEntry : SimRequest
{
    int status = 0;
    bool held = false;
    qint64 bytesSent = 0; // of the answer's body, as far as it went out (a cut answer sends less)
    bool formCut = false; // the form's values were let go (see shed)

    // The longest line the log file gets for one request.
    static constexpr qsizetype kMaxJsonLineBytes = 8 * 1024;
    // What an entry keeps of a body: the bytes of its parts when they come to at most this much (a
    // test can look at the small pictures an upload sent), none of them otherwise; the values of its
    // form fields when they come to at most kMaxKeptFormBytes.
    static constexpr qsizetype kMaxKeptPartBytes = 1024 * 1024;
    static constexpr qsizetype kMaxKeptFormBytes = 64 * 1024;

    // Lets go of what is past the limits above; each part keeps its size.
    void shed();
    // Lets go of the bytes of every part.
    void dropPartBytes();
    qsizetype partBytes() const;
    // About how many bytes the entry holds, strings and bytes together.
    qsizetype heldBytes() const;

    QStringList cookieNames() const;
    // One JSON line for the log file: method, path, query, form fields, cookie names, parts
    // (name, file name, content type, size) and status. Values of passwords, session ids, codes
    // and tokens are replaced by "***". A line that would pass `maxBytes` (-1: no limit) shrinks to the
    // method, the start of the path, the status, "truncated": true and the full line's size.
    QByteArray toJsonLine(qsizetype maxBytes = -1) const;

    static bool isSecretName(const QString &name);
};

} // namespace sim
