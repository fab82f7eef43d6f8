#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/services/ImCallListener.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImError.h"
#include "platform/services/ImGroup.h"
#include "platform/services/ImPushOptions.h"

namespace platform {

// The application's life-cycle events, handed to the client as they happen.
enum class ImApplicationEvent {
    DidFinishLaunching,
    DidEnterBackground,
    WillEnterForeground,
    DidBecomeActive,
    WillResignActive,
    DidReceiveMemoryWarning,
    WillTerminate,
    ProtectedDataWillBecomeUnavailable,
    ProtectedDataDidBecomeAvailable,
};

// The client of the hosted instant-messaging service, as the app uses it. Callers hold no client of
// their own: they go through `instance()`, which tests and a networked backend replace with
// `setInstance()`. Completions and listener callbacks run on the main thread, never before the call
// that asked for them has returned. Listeners are not owned and must be removed before they die.
class ImClient
{
public:
    struct Options
    {
        bool enableConsoleLog = false;
    };

    // Sign-in information holds "username" (never the password).
    using LoginCompletion = std::function<void(const QVariantMap &loginInfo, const ImErrorOpt &error)>;
    using LogoffCompletion = std::function<void(const QVariantMap &info, const ImErrorOpt &error)>;
    using GroupListCompletion = std::function<void(const QList<ImGroup> &groups, const ImErrorOpt &error)>;

    static ImClient &instance();
    // Installs `client` for the whole process; null goes back to the local client.
    static void setInstance(std::unique_ptr<ImClient> client);

    virtual ~ImClient() = default;

    // Registration with the service: the application key ("organisation#application") and the name
    // of the push certificate configured for the app at the service.
    virtual ImErrorOpt registerWithAppKey(const QString &appKey, const QString &apnsCertName,
                                          const Options &options) = 0;
    virtual bool isRegistered() const = 0;

    // Sign-in and sign-out. Log-off may unbind the device token, so that no more pushes reach it.
    virtual void asyncLogin(const QString &username, const QString &password, LoginCompletion completion) = 0;
    virtual void asyncLogoff(bool unbindDeviceToken, LogoffCompletion completion) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual QVariantMap loginInfo() const = 0;
    // Whether the client signs the last user in again by itself at the next launch.
    virtual bool isAutoLoginEnabled() const = 0;
    virtual void setIsAutoLoginEnabled(bool enabled) = 0;
    // The client's store on the device: moves data of an older store over, then loads it.
    virtual ImErrorOpt importDataToNewDatabase() = 0;
    virtual void loadDataFromDatabase() = 0;

    // Groups and conversations of the signed-in user.
    virtual void asyncFetchMyGroupsList(GroupListCompletion completion) = 0;
    virtual QList<ImGroup> groupList() const = 0;
    // Groups whose messages should not raise a notification.
    virtual QStringList ignoredGroupIds() const = 0;
    virtual QList<ImConversation> conversations() const = 0;

    // Listeners, held without ownership; adding one twice keeps one registration.
    virtual void addChatListener(ImChatListener *listener) = 0;
    virtual void removeChatListener(ImChatListener *listener) = 0;
    virtual void addCallListener(ImCallListener *listener) = 0;
    virtual void removeCallListener(ImCallListener *listener) = 0;

    // Push: how notifications of this user are worded, and the device's push registration.
    virtual ImPushOptions pushOptions() const = 0;
    virtual void updatePushOptions(const ImPushOptions &options) = 0;
    virtual void applicationDidRegisterForRemoteNotifications(const QByteArray &deviceToken) = 0;
    virtual void applicationDidFailToRegisterForRemoteNotifications(const QString &errorText) = 0;

    // Life cycle.
    virtual void applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions) = 0;
    virtual void applicationEvent(ImApplicationEvent event) = 0;
};

} // namespace platform
