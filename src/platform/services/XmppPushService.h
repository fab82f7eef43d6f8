#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QVariantMap>

#include "platform/services/ListenerList.h"
#include "platform/services/PushService.h"

namespace platform {

// The push client when pushes really arrive: the IM client hands over the notifications its server's push
// service sends (XmppImClient), and the device's tags go to the push provider through `registrar`. As a
// phone's system does, it shows an arriving notification to the app only while the app is in use (the
// listeners: a banner); otherwise it raises a desktop notification (LocalNotificationService) with the
// payload as its user info, which hands the payload back to the app when clicked. Where the desktop cannot
// show it (no session bus, no notification server), the notification waits and reaches the listeners as
// the app next becomes active, as if it arrived then: the newest one only, as the app shows one banner at a
// time, and none once the tags change (a sign-out, pushes switched off, another identity; the first tags of a
// run change nothing). Whether the app
// is in use follows the application notifications: not until it becomes active, as at launch.
class XmppPushService : public PushService
{
public:
    // Registers the device's complete tag set with the push provider; an empty set asks for no pushes.
    using TagRegistrar = std::function<void(const QSet<QString> &tags)>;

    explicit XmppPushService(TagRegistrar registrar);
    ~XmppPushService() override;

    void setupWithOptions(const QVariantMap &launchOptions) override;
    void registerForRemoteNotificationTypes(int kinds, const QVariantList &categories = {}) override;
    void registerDeviceToken(const QByteArray &deviceToken) override;
    void setTags(const QSet<QString> &tags, TagsCompletion completion = {}) override;
    void handleRemoteNotification(const QVariantMap &payload) override;
    void addNotificationListener(PushNotificationListener *listener) override;
    void removeNotificationListener(PushNotificationListener *listener) override;

    QSet<QString> tags() const { return m_tags; }
    bool isApplicationActive() const { return m_active; }

    // The notification that waits for the app to become active, if any.
    QVariantMap heldNotification() const { return m_held; }

private:
    void becameActive();
    void holdUntilActive(const QVariantMap &payload);
    void deliver(const QVariantMap &payload);

    std::unique_ptr<QObject> m_context; // receiver of queued completions on the main thread
    TagRegistrar m_registrar;
    QSet<QString> m_tags;
    bool m_active = false;
    QVariantMap m_held; // not shown on the desktop, for the app when it becomes active
    ListenerList<PushNotificationListener> m_listeners;
};

} // namespace platform
