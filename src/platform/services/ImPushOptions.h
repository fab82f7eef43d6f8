#pragma once

#include <QString>

namespace platform {

// How the instant-messaging service words its push notifications for this user, and whether it
// holds them back (no-disturb).
struct ImPushOptions
{
    enum DisplayStyle { SimpleBanner = 0, MessageSummary = 1 };
    // No-disturb all day (no pushes), for a time span of the service's, or off (pushes arrive).
    enum NoDisturbStatus { NoDisturbAllDay = 0, NoDisturbCustom = 1, NoDisturbOff = 2 };

    int displayStyle = SimpleBanner;
    QString nickname;
    int noDisturbStatus = NoDisturbOff;

    bool operator==(const ImPushOptions &other) const = default;
};

} // namespace platform
