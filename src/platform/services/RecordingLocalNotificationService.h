#pragma once

#include <utility>

#include <QList>
#include <QString>

#include "platform/foundation/Clock.h"
#include "platform/services/ListenerList.h"
#include "platform/services/LocalNotificationService.h"

namespace platform {

// Local notifications for tests: shows nothing, keeps every notification raised, and lets the test click
// one as the user would. A test may make it a desktop that cannot show them (no session bus, no server).
class RecordingLocalNotificationService : public LocalNotificationService
{
public:
    void presentLocalNotificationNow(const LocalNotification &notification,
                                     NotShownHandler notShown = {}) override
    {
        LocalNotification shown = notification;
        shown.fireDate = Clock::now();
        m_notifications << shown;
        if (m_notShownReason.isEmpty() || !notShown)
            return;
        if (m_answerLater)
            m_unanswered << std::move(notShown);
        else
            notShown(m_notShownReason);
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

    // From now on the desktop cannot show a notification, for `reason` (empty: it shows them again); the
    // caller hears it at once, or, with `later`, only when answerNotShown() is called, as a desktop that
    // answers after a while.
    void setNotShown(const QString &reason, bool later = false)
    {
        m_notShownReason = reason;
        m_answerLater = later;
    }
    // The late answers come: every notification raised since setNotShown(reason, true) was not shown.
    void answerNotShown()
    {
        const QList<NotShownHandler> waiting = std::exchange(m_unanswered, {});
        for (const NotShownHandler &notShown : waiting)
            notShown(m_notShownReason);
    }

    int cancelCount() const { return m_cancelCount; }
    int listenerCount() const { return m_listeners.count(); }

private:
    QList<LocalNotification> m_notifications;
    int m_withdrawnBefore = 0;
    int m_cancelCount = 0;
    QString m_notShownReason;
    bool m_answerLater = false;
    QList<NotShownHandler> m_unanswered;
    ListenerList<LocalNotificationListener> m_listeners;
};

} // namespace platform
