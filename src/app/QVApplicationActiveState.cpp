#include "app/QVApplicationActiveState.h"

#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"

QVApplicationActiveState::QVApplicationActiveState()
{
    using platform::ApplicationNotifications;
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    const auto follow = [this, &center](const char *name, bool active) {
        center.addObserver(this, QLatin1String(name),
                           [this, active](const platform::Notification &) { m_active = active; });
    };
    follow(ApplicationNotifications::kDidBecomeActive, true);
    follow(ApplicationNotifications::kWillResignActive, false);
    follow(ApplicationNotifications::kDidEnterBackground, false);
}

QVApplicationActiveState::~QVApplicationActiveState()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}
