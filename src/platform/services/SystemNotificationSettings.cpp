/*
 * Keeps one process-wide flag, true at the start, which the setter overwrites and the getter
 * reads.
 */
#include "platform/services/SystemNotificationSettings.h"

namespace platform {

namespace {
bool &allowed()
{
    static bool value = true;
    return value;
}
} // namespace

bool SystemNotificationSettings::allowsNotifications()
{
    return allowed();
}

void SystemNotificationSettings::setAllowsNotifications(bool value)
{
    allowed() = value;
}

} // namespace platform
