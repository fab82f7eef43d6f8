#pragma once

#include <QVariantMap>

namespace platform {

// Hears the remote notifications handed to the push client; optional, called on the main thread.
class PushNotificationListener
{
public:
    virtual ~PushNotificationListener() = default;

    virtual void didReceiveRemoteNotification(const QVariantMap & /*payload*/) {}
};

} // namespace platform
