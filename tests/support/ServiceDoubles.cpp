#include "support/ServiceDoubles.h"

#include <memory>

#include "platform/services/LocalImClient.h"
#include "platform/services/LocalPushService.h"
#include "platform/services/LocalShareKit.h"
#include "platform/services/MemoryPasswordStore.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/services/RecordingLocalNotificationService.h"
#include "platform/services/RecordingPhotoLibrary.h"
#include "platform/services/SystemNotificationSettings.h"

namespace support {

namespace {
// Installs a fresh `T` as the service's instance and returns it.
template <typename T, typename Service> T *install()
{
    auto owned = std::make_unique<T>();
    // Taken before the move, which leaves `owned` null. The pointer is good only while the service
    // keeps this instance.
    T *raw = owned.get();
    Service::setInstance(std::move(owned));
    return raw;
}
} // namespace

ServiceDoubles::ServiceDoubles()
{
    m_push = install<platform::LocalPushService, platform::PushService>();
    m_im = install<platform::LocalImClient, platform::ImClient>();
    m_passwords = install<platform::MemoryPasswordStore, platform::RememberedPasswordStore>();
    m_analytics = install<platform::RecordingAnalytics, platform::Analytics>();
    m_share = install<platform::LocalShareKit, platform::ShareKit>();
    m_photos = install<platform::RecordingPhotoLibrary, platform::PhotoLibrary>();
    m_localNotifications =
        install<platform::RecordingLocalNotificationService, platform::LocalNotificationService>();
}

ServiceDoubles::~ServiceDoubles()
{
    platform::PushService::setInstance(nullptr);
    platform::ImClient::setInstance(nullptr);
    platform::RememberedPasswordStore::setInstance(nullptr);
    platform::Analytics::setInstance(nullptr);
    platform::ShareKit::setInstance(nullptr);
    platform::PhotoLibrary::setInstance(nullptr);
    platform::LocalNotificationService::setInstance(nullptr);
    platform::SystemNotificationSettings::setAllowsNotifications(true);
}

// Moves m_im to the new client so that im() follows it; a reference obtained from im() earlier
// still names the replaced one.
platform::LocalImClient &ServiceDoubles::restartIm()
{
    m_im = install<platform::LocalImClient, platform::ImClient>();
    return *m_im;
}

} // namespace support
