/*
 * Ends the session on the device: counts the sign-out, clears the IM flags and session keys, then
 * drops the password, IM sign-in and push tags without awaiting the services.
 */
#include "core/QVSignOut.h"

#include <QSet>

#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"
#include "platform/services/PushService.h"

namespace {

quint64 &signOuts()
{
    static quint64 count = 0;
    return count;
}
} // namespace

quint64 QVSignOut::signOutCount()
{
    return signOuts();
}

void QVSignOut::clearSession()
{
    // Counted first: an attempt that noted 3 finds 4 and drops its answer.
    ++signOuts();
    // The IM flag first: the IM service is signed off below.
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(false, QString::fromLatin1(QVDefaultsKeys::kImDidLoginKey));
    // Neither IM key is in QVSession::sessionKeys(), so clear() would leave both.
    defaults.removeObjectForKey(QString::fromLatin1(QVDefaultsKeys::kImSignInRefusedKey));
    QVSession::clear();

    QVUserTool::removeDefaultPassword();
    platform::ImClient::instance().asyncLogoff(true, {});
    platform::PushService::instance().setTags(QSet<QString>());
}
