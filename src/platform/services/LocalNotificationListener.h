#pragma once

#include "platform/services/LocalNotification.h"

namespace platform {

// Hears the local notifications the user clicks; optional, called on the main thread.
class LocalNotificationListener
{
public:
    virtual ~LocalNotificationListener() = default;

    virtual void didReceiveLocalNotification(const LocalNotification & /*notification*/) {}
};

} // namespace platform
