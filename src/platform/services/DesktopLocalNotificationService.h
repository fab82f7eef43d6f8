#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "platform/services/ListenerList.h"
#include "platform/services/LocalNotificationService.h"

namespace platform {

// Local notifications on this machine: each one is kept, and shown through the desktop's notification
// server (org.freedesktop.Notifications on the session bus, or on the bus at `busAddress`) where one
// answers, under the application's display name and window icon. A click on a shown notification hands it to
// the listeners; without a session bus or a notification server the notifications are only kept, the caller
// hears that they were not shown, and the log says why (a warning of "qindra.services.notifications", once
// for each new reason).
class DesktopLocalNotificationService : public QObject, public LocalNotificationService
{
    Q_OBJECT

public:
    explicit DesktopLocalNotificationService(const QString &busAddress = {});
    ~DesktopLocalNotificationService() override;

    void presentLocalNotificationNow(const LocalNotification &notification,
                                     NotShownHandler notShown = {}) override;
    void cancelAllLocalNotifications() override;
    QList<LocalNotification> presentedNotifications() const override;
    void addNotificationListener(LocalNotificationListener *listener) override;
    void removeNotificationListener(LocalNotificationListener *listener) override;

    // How many notifications the desktop shows now (raised, not closed or withdrawn).
    int shownCount() const;
    // How many notifications are on their way to the desktop, not yet answered.
    int pendingCount() const;

private slots:
    void onActionInvoked(uint desktopId, const QString &actionKey);
    void onNotificationClosed(uint desktopId, uint reason);

private:
    bool connectBus();
    void show(int index, NotShownHandler notShown);
    void reportNotShown(const QString &reason, const NotShownHandler &handler);
    void closeOnDesktop(uint desktopId);
    // The application's window icon as a file address for the notification server; empty without one.
    QString applicationIcon();

    QString m_busAddress;
    QString m_connectionName; // empty until the bus was tried
    bool m_busUsable = false;
    QString m_busProblem;    // why the bus cannot be used, once tried
    QString m_loggedProblem; // the reason last written to the log, until a notification shows again
    QList<LocalNotification> m_notifications;
    int m_withdrawnBefore = 0;         // notifications below this index were withdrawn
    QHash<uint, int> m_shownIndexById; // desktop id -> index in m_notifications
    int m_pending = 0;
    bool m_iconWritten = false;
    QString m_iconAddress;
    ListenerList<LocalNotificationListener> m_listeners;
};

} // namespace platform
