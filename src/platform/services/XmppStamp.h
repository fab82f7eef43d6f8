#pragma once

#include <QString>

namespace platform {

// The time of an XMPP date-time stamp (as a delay or an archive result carries it, in ISO 8601 with an
// optional fraction of a second and a zone), in milliseconds since the epoch; 0 for a stamp that is
// absent or does not read as one.
qint64 xmppStampMSecs(const QString &stamp);

} // namespace platform
