/*
 * Owns the process-wide notification service and creates the desktop one on first use, or again
 * after null was installed.
 */
#include "platform/services/LocalNotificationService.h"

#include "platform/services/DesktopLocalNotificationService.h"

namespace platform {

namespace {
std::unique_ptr<LocalNotificationService> &localNotificationSlot()
{
    static std::unique_ptr<LocalNotificationService> service;
    return service;
}
} // namespace

LocalNotificationService &LocalNotificationService::instance()
{
    if (!localNotificationSlot())
        localNotificationSlot() = std::make_unique<DesktopLocalNotificationService>();
    return *localNotificationSlot();
}

void LocalNotificationService::setInstance(std::unique_ptr<LocalNotificationService> service)
{
    // This destroys the previous service, so references obtained from instance() earlier become
    // invalid.
    localNotificationSlot() = std::move(service);
}

} // namespace platform
