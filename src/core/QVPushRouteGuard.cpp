/*
 * Requires both signs of a sign-in, the user type and a stored session id; either one missing is
 * enough to refuse the screen.
 */
#include "core/QVPushRouteGuard.h"

#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"

bool QVPushRouteGuard::mayOpenScreenForNotification()
{
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut)
        return false;
    const platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    return !defaults.stringForKey(QString::fromLatin1(QVDefaultsKeys::kRsessionidKey)).isEmpty();
}
