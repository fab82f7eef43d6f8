#pragma once

#include <QList>

#include "platform/foundation/Clock.h"
#include "platform/services/ListenerList.h"
#include "platform/services/LocalNotificationService.h"

namespace platform {

// Local notifications for tests: shows nothing, keeps every notification raised, and lets the test click
// one as the user would.
class RecordingLocalNotificationService : public LocalNotificationService
{
public:
    void presentLocalNotificationNow(const LocalNotification &notification) override
    {
        LocalNotification shown = notification;
        shown.fireDate = Clock::now();
        m_notifications << shown;
    }
    void cancelAllLocalNotifications() override
    {
        m_withdrawnBefore = int(m_notifications.size());
        ++m_cancelCount;
    }
    QList<LocalNotification> presentedNotifications() const override { return m_notifications; }
    void addNotificationListener(LocalNotificationListener *listener) override { m_listeners.add(listener); }
    void removeNotificationListener(LocalNotificationListener *listener) override
    {
        m_listeners.remove(listener);
    }

    // The user clicks the notification at `index` (presentedNotifications() order): the listeners hear it.
    // A withdrawn notification or an index out of range gives false and reaches nobody.
    bool click(int index)
    {
        if (index < m_withdrawnBefore || index >= m_notifications.size())
            return false;
        const LocalNotification clicked = m_notifications.at(index);
        m_listeners.forEach([&](LocalNotificationListener *l) { l->didReceiveLocalNotification(clicked); });
        return true;
    }
    bool clickLast() { return click(int(m_notifications.size()) - 1); }

    int cancelCount() const { return m_cancelCount; }
    int listenerCount() const { return m_listeners.count(); }

private:
    QList<LocalNotification> m_notifications;
    int m_withdrawnBefore = 0;
    int m_cancelCount = 0;
    ListenerList<LocalNotificationListener> m_listeners;
};

} // namespace platform
