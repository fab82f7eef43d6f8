#include "platform/net/LoopbackGuard.h"

#include <QStringList>
#include <QtGlobal>

namespace platform {

bool LoopbackGuard::isOn()
{
    // Read at each connection, so that a test may switch it for a case of its own.
    return qEnvironmentVariableIntValue(kVariable) != 0;
}

bool LoopbackGuard::isLoopbackHost(const QString &given)
{
    QString host = given.trimmed().toLower();
    if (host.startsWith(u'[') && host.endsWith(u']'))
        host = host.mid(1, host.size() - 2);
    if (host == u"localhost" || host == u"::1")
        return true;
    // Dotted decimal only: any other spelling of an address is left to the resolver, so it is refused.
    const QStringList parts = host.split(u'.');
    if (parts.size() != 4)
        return false;
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || part.isEmpty() || part.size() > 3 || value < 0 || value > 255 || !part.front().isDigit())
            return false;
    }
    return parts.front().toInt() == 127;
}

bool LoopbackGuard::refuses(const QString &host, const char *what)
{
    if (!isOn() || isLoopbackHost(host))
        return false;
    qWarning("%s %s to \"%s\": this run may reach loopback only (%s)", kRefusal, what, qPrintable(host),
             kVariable);
    return true;
}

} // namespace platform
