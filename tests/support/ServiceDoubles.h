#pragma once

namespace platform {
class LocalImClient;
class LocalPushService;
class RecordingLocalNotificationService;
class LocalShareKit;
class MemoryPasswordStore;
class RecordingPhotoLibrary;
class RecordingAnalytics;
} // namespace platform

namespace support {

// The app's outside services swapped for their in-process stand-ins for one test: push, instant
// messaging, the remembered-password store, analytics, the share kit, the photo library and local
// notifications. They are
// installed on construction and removed on destruction, so the next test starts from the app's defaults (the
// system's notification permission too, which a test may turn off). Make it
// after the test's app home is set: the IM stand-in remembers its automatic sign-in there.
//
// A test may replace one of the services itself; the accessor of that one must not be used then.
class ServiceDoubles
{
public:
    ServiceDoubles();
    ~ServiceDoubles();
    ServiceDoubles(const ServiceDoubles &) = delete;
    ServiceDoubles &operator=(const ServiceDoubles &) = delete;

    platform::LocalPushService &push() const { return *m_push; }
    platform::LocalImClient &im() const { return *m_im; }
    platform::MemoryPasswordStore &passwords() const { return *m_passwords; }
    platform::RecordingAnalytics &analytics() const { return *m_analytics; }
    platform::LocalShareKit &share() const { return *m_share; }
    platform::RecordingPhotoLibrary &photos() const { return *m_photos; }
    platform::RecordingLocalNotificationService &localNotifications() const { return *m_localNotifications; }

    // A process start for the IM service: a fresh client over the same app home.
    platform::LocalImClient &restartIm();

private:
    platform::LocalPushService *m_push = nullptr;         // owned by PushService
    platform::LocalImClient *m_im = nullptr;              // owned by ImClient
    platform::MemoryPasswordStore *m_passwords = nullptr; // owned by RememberedPasswordStore
    platform::RecordingAnalytics *m_analytics = nullptr;  // owned by Analytics
    platform::LocalShareKit *m_share = nullptr;           // owned by ShareKit
    platform::RecordingPhotoLibrary *m_photos = nullptr;  // owned by PhotoLibrary
    platform::RecordingLocalNotificationService *m_localNotifications =
        nullptr; // owned by LocalNotificationService
};

} // namespace support
