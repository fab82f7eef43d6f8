#pragma once

namespace platform {

// Whether the system lets the app show notifications (the user's choice in the system settings).
// A desktop has no such switch: the answer is yes until something sets it, which is how tests play a
// user who turned the app's notifications off.
class SystemNotificationSettings
{
public:
    SystemNotificationSettings() = delete;

    static bool allowsNotifications();
    static void setAllowsNotifications(bool allowed);
};

} // namespace platform
