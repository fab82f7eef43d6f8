#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// MD5 digests as lower-case hex, as the server's signed links and cache names expect.
class Digest
{
public:
    static QString md5Hex(const QByteArray &data);
    static QString md5Hex(const QString &text) { return md5Hex(text.toUtf8()); }
};

} // namespace platform
