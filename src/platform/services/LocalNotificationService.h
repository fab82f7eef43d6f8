#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QString>

#include "platform/services/LocalNotification.h"
#include "platform/services/LocalNotificationListener.h"

namespace platform {

// Local notifications: the app raises them at once, the user sees them outside the app, and a click hands
// the notification back to the listeners. Every notification raised is kept and readable. Callers go
// through `instance()`; tests replace it with `setInstance()`.
class LocalNotificationService
{
public:
    static LocalNotificationService &instance();
    // Installs `service` for the whole process; null goes back to the desktop's.
    static void setInstance(std::unique_ptr<LocalNotificationService> service);

    // Hears, once, that the desktop could not show a notification, and why in a few words: no session
    // bus, no notification server, or the server's refusal. The notification is kept all the same.
    using NotShownHandler = std::function<void(const QString &reason)>;

    virtual ~LocalNotificationService() = default;

    // Shows `notification` now; its fire date becomes the clock's present time. `notShown`, when given,
    // runs on the main thread if the desktop cannot show it, at once or when the desktop answers; a caller
    // that may be gone by then guards what it captures.
    virtual void presentLocalNotificationNow(const LocalNotification &notification,
                                             NotShownHandler notShown = {}) = 0;
    // Withdraws every notification raised so far: none of them can be clicked any more.
    virtual void cancelAllLocalNotifications() = 0;
    // The notifications raised since the service was made, oldest first, withdrawn ones included.
    virtual QList<LocalNotification> presentedNotifications() const = 0;

    virtual void addNotificationListener(LocalNotificationListener *listener) = 0;
    virtual void removeNotificationListener(LocalNotificationListener *listener) = 0;
};

} // namespace platform
