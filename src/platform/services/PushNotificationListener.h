#pragma once

#include <QVariantMap>

namespace platform {

// Hears the remote notifications handed to the push client; optional, called on the main thread.
class PushNotificationListener
{
public:
    virtual ~PushNotificationListener() = default;

    // A notification reached the push client, whatever the application's state: before it is handed over
    // (at once while the application is active, once it is used again otherwise) or shown by the desktop.
    virtual void remoteNotificationDidArrive(const QVariantMap & /*payload*/) {}
    virtual void didReceiveRemoteNotification(const QVariantMap & /*payload*/) {}
};

} // namespace platform
