/*
 * Converts an XMPP time stamp to epoch milliseconds; Qt reads one without a zone as local time.
 */
#include "platform/services/XmppStamp.h"

#include <QDateTime>

namespace platform {

qint64 xmppStampMSecs(const QString &stamp)
{
    const QDateTime time = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}

} // namespace platform
