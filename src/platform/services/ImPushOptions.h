#pragma once

#include <QString>

namespace platform {

// How the instant-messaging service words its push notifications for this user.
struct ImPushOptions
{
    enum DisplayStyle { SimpleBanner = 0, MessageSummary = 1 };

    int displayStyle = SimpleBanner;
    QString nickname;
};

} // namespace platform
