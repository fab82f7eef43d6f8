#pragma once

#include <memory>

#include <QObject>

#include "platform/services/ListenerList.h"
#include "platform/services/PushService.h"

namespace platform {

// The push client served in the process: nothing reaches a push server, but everything the app
// registers is kept and readable, and notifications handed over reach the listeners.
class LocalPushService : public PushService
{
public:
    LocalPushService();
    ~LocalPushService() override;

    void setupWithOptions(const QVariantMap &launchOptions) override;
    void registerForRemoteNotificationTypes(int kinds, const QVariantList &categories = {}) override;
    void registerDeviceToken(const QByteArray &deviceToken) override;
    void setTags(const QSet<QString> &tags, TagsCompletion completion = {}) override;
    void handleRemoteNotification(const QVariantMap &payload) override;
    void addNotificationListener(PushNotificationListener *listener) override;
    void removeNotificationListener(PushNotificationListener *listener) override;

    bool isSetUp() const;
    QVariantMap launchOptions() const;
    // The notification that launched the app, or an empty map.
    QVariantMap launchNotification() const;
    int registeredKinds() const;
    QVariantList registeredCategories() const;
    QSet<QString> tags() const;
    int tagRegistrationCount() const;
    int listenerCount() const;

private:
    std::unique_ptr<QObject> m_context; // receiver of queued completions on the main thread
    bool m_setUp = false;
    QVariantMap m_launchOptions;
    int m_kinds = 0;
    QVariantList m_categories;
    QSet<QString> m_tags;
    int m_tagRegistrations = 0;
    ListenerList<PushNotificationListener> m_listeners;
};

} // namespace platform
