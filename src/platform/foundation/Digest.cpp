/*
 * Hashes the bytes as given; empty input still yields 32 hex digits.
 */
#include "platform/foundation/Digest.h"

#include <QCryptographicHash>

namespace platform {

QString Digest::md5Hex(const QByteArray &data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}

} // namespace platform
