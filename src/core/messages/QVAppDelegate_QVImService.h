#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include "core/messages/QVImServiceObserver.h"
#include "platform/foundation/NotificationCenter.h"

namespace platform {
class ImClient;
}

// The glue between the application delegate and the instant-messaging service: the IM start-up at
// launch, the hand-over of the application's life cycle and of the push device token, the IM
// sign-in of the signed-in app user when "nLoginChatWhenLoginNotiFication" arrives, and the flag
// "uImDidLgoin" with the notification "nLoginStateChangeNotiFication" that follow the sign-in
// state. The application delegate holds one QVImServiceObserver for the process and passes it in.
//
// The IM user name of an app user is QVUserTool::currentUserId() in decimal; every account signs in
// with the shared password of the options. IM failures go to the console only. Main thread only.
namespace QVAppDelegate_QVImService {

// The IM start-up, once at launch: logs a launch notification's payload, registers for remote
// notifications, registers the client, becomes its chat listener, hands the launch over and starts
// observing the life-cycle notifications, "loginStateChange" and "nLoginChatWhenLoginNotiFication".
// The launch leaves the IM service signed out, with the client's automatic sign-in off and
// "uImDidLgoin" NO: the IM sign-in starts only once the app's sign-in succeeded.
void imApplicationDidFinishLaunchingWithOptions(QVImServiceObserver &service,
                                                const QVariantMap &launchOptions);
// Badge to 0 and registration for badge, sound and alert, through the options' hooks.
void registerRemoteNotification(const QVImServiceObserver &service);
// Makes `service` the client's chat listener, removing it first so it is never there twice.
void registerImNotification(QVImServiceObserver &service);
void unRegisterImNotification(QVImServiceObserver &service);
// Observes "loginStateChange" and the nine life-cycle notifications of
// platform::ApplicationNotifications.
void setupNotifiers(QVImServiceObserver &service);

// Signs the current app user in to the IM service; nothing while signed out (user type -200). The
// password is the IM credential the bureau server issued with the session (QVImCredential), or, where
// it issued none, the configured shared one of the options.
// A sign-in that fails because the IM server cannot be reached is tried again by itself, after a
// pause that doubles with each such failure in a row, from kSignInRetryFirstDelayMSecs up to
// kSignInRetryMaxDelayMSecs; any other failure (a refused password) is not. A new request replaces
// the try that waits.
void loginChat(QVImServiceObserver &service);
constexpr qint64 kSignInRetryFirstDelayMSecs = 2000;
constexpr qint64 kSignInRetryMaxDelayMSecs = 60000;
// Records a sign-in result (the notification's object): "uImDidLgoin" is YES only when the result
// and the client's automatic sign-in are both on; "nLoginStateChangeNotiFication" carries the result.
void loginStateChange(platform::ImClient &client, const platform::Notification &notification);
// Writes a push payload to the console as "str = <JSON>".
void didReceiveRemoteNotification(const QVariantMap &userInfo);

void applicationDidRegisterForRemoteNotificationsWithDeviceToken(platform::ImClient &client,
                                                                 const QByteArray &deviceToken);
void applicationDidFailToRegisterForRemoteNotificationsWithError(platform::ImClient &client,
                                                                 const QString &error);

// The life-cycle observers: each hands its event to the client.
void appDidEnterBackgroundNotif(platform::ImClient &client, const platform::Notification &notification);
void appWillEnterForeground(platform::ImClient &client, const platform::Notification &notification);
void appDidFinishLaunching(platform::ImClient &client, const platform::Notification &notification);
void appDidBecomeActiveNotif(platform::ImClient &client, const platform::Notification &notification);
void appWillResignActiveNotif(platform::ImClient &client, const platform::Notification &notification);
void appDidReceiveMemoryWarning(platform::ImClient &client, const platform::Notification &notification);
void appWillTerminateNotif(platform::ImClient &client, const platform::Notification &notification);
void appProtectedDataWillBecomeUnavailableNotif(platform::ImClient &client,
                                                const platform::Notification &notification);
void appProtectedDataDidBecomeAvailableNotif(platform::ImClient &client,
                                             const platform::Notification &notification);

// The IM user name of the signed-in app user: the user id in decimal.
QString imUserName();
// The in-process IM service (platform::LocalImClient) keeps its accounts in memory only, while a
// hosted service has every app user's account already: this gives the local one the account of
// `userName` with `password` before a sign-in. Other clients are left alone.
void ensureLocalImAccount(platform::ImClient &client, const QString &userName, const QString &password);

} // namespace QVAppDelegate_QVImService
