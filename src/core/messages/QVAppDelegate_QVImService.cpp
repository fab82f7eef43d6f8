/*
 * Ties the IM client to the app's session and to the application's events. The start-up function
 * runs first: it registers the client, clears the stored sign-in state and subscribes the
 * handlers. After that a notification from the app's sign-in leads to loginChat, whose success
 * posts a state change that loginStateChange stores and announces again under a second name. When
 * the server cannot be reached, retryLoginChat schedules loginChat once more; the two share the
 * failure count and the waiting task through the observer's SignInRetry.
 */
#include "core/messages/QVAppDelegate_QVImService.h"

#include <algorithm>

#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include "core/QVDefaultsKeys.h"
#include "core/QVImCredential.h"
#include "core/QVNotificationNames.h"
#include "core/QVSignOut.h"
#include "core/QVUserTool.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/PushService.h"

namespace QVAppDelegate_QVImService {

namespace {
// Off unless asked for (QT_LOGGING_RULES="qindra.messages.im.info=true"): every sign-in says its steps.
Q_LOGGING_CATEGORY(lcImService, "qindra.messages.im", QtWarningMsg)

using platform::ImApplicationEvent;
using platform::ImClient;
using platform::Notification;
using platform::NotificationCenter;

// Badge, sound and alert.
constexpr int kRemoteNotificationKinds = 7;

QString name(const char *text)
{
    return QString::fromLatin1(text);
}

bool isSignedOut()
{
    return QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut;
}

using LifeCycleObserver = void (*)(ImClient &, const Notification &);

// One row of the table below. The name is kept as a bare pointer, so it must point to text that
// lives as long as the program, and the observer is a plain function that gets the client as an
// argument instead of capturing it.
struct LifeCycleNotification
{
    const char *name;
    LifeCycleObserver observer;
};

// In the order they are observed.
const LifeCycleNotification kLifeCycle[] = {
    {platform::ApplicationNotifications::kDidEnterBackground, appDidEnterBackgroundNotif},
    {platform::ApplicationNotifications::kWillEnterForeground, appWillEnterForeground},
    {platform::ApplicationNotifications::kDidFinishLaunching, appDidFinishLaunching},
    {platform::ApplicationNotifications::kDidBecomeActive, appDidBecomeActiveNotif},
    {platform::ApplicationNotifications::kWillResignActive, appWillResignActiveNotif},
    {platform::ApplicationNotifications::kDidReceiveMemoryWarning, appDidReceiveMemoryWarning},
    {platform::ApplicationNotifications::kWillTerminate, appWillTerminateNotif},
    {platform::ApplicationNotifications::kProtectedDataWillBecomeUnavailable,
     appProtectedDataWillBecomeUnavailableNotif},
    {platform::ApplicationNotifications::kProtectedDataDidBecomeAvailable,
     appProtectedDataDidBecomeAvailableNotif},
};
} // namespace

// ----- Start-up

void imApplicationDidFinishLaunchingWithOptions(QVImServiceObserver &service,
                                                const QVariantMap &launchOptions)
{
    const QVariant payload = launchOptions.value(name(platform::PushService::kLaunchRemoteNotificationKey));
    // An absent key yields an invalid variant, so a normal launch skips this; a payload of another
    // type is passed over too.
    if (payload.typeId() == QMetaType::QVariantMap)
        didReceiveRemoteNotification(payload.toMap());

    registerRemoteNotification(service);

    const QVImServiceObserver::Options &options = service.options();
    ImClient::Options clientOptions;
    clientOptions.enableConsoleLog = options.enableConsoleLog;
    // A registration error is only logged. The start-up goes on, so the handlers are subscribed
    // even then.
    if (const platform::ImErrorOpt error =
            service.client().registerWithAppKey(options.appKey, options.apnsCertName, clientOptions))
        qCInfo(lcImService).noquote() << "registration failed:" << error->description;

    registerImNotification(service);

    // The IM sign-in follows the app's: the client does not sign the last user in again by itself at
    // launch, where the app's silent sign-in may still fail (no remembered password, a refused one)
    // and sign the IM service off right after. Nobody is signed in to the IM service in a new process,
    // so the app's sign-in, once it succeeded, asks for the IM sign-in (loginChat) and that turns the
    // client's automatic sign-in back on.
    service.client().setIsAutoLoginEnabled(false);
    // These values outlast the process, so what the last run stored has to be cleared here, or the
    // app would read an IM sign-in, or a refused one, that this run has not had.
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(false, name(QVDefaultsKeys::kImDidLoginKey));
    defaults.removeObjectForKey(name(QVDefaultsKeys::kImSignInRefusedKey));
    defaults.synchronize();
    // Comes after automatic sign-in was turned off, so the client does not handle the launch with
    // it still on.
    service.client().applicationDidFinishLaunchingWithOptions(launchOptions);

    setupNotifiers(service);
    // The handler keeps a plain pointer, so the service has to outlive this observation. Its
    // address is also the observer the subscription is made under.
    QVImServiceObserver *observer = &service;
    NotificationCenter::defaultCenter().addObserver(
        &service, name(QVNotificationNames::kLoginChatWhenLoginNotification),
        [observer](const Notification &) { loginChat(*observer); });
}

void registerRemoteNotification(const QVImServiceObserver &service)
{
    const QVImServiceObserver::Options &options = service.options();
    // Both hooks are optional, and an unset one is simply skipped.
    if (options.setApplicationIconBadgeNumber)
        options.setApplicationIconBadgeNumber(0);
    if (options.registerForRemoteNotifications)
        options.registerForRemoteNotifications(kRemoteNotificationKinds);
}

void registerImNotification(QVImServiceObserver &service)
{
    unRegisterImNotification(service);
    service.client().addChatListener(&service);
}

void unRegisterImNotification(QVImServiceObserver &service)
{
    service.client().removeChatListener(&service);
}

void setupNotifiers(QVImServiceObserver &service)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    // These handlers need only the client, so they capture its address and not the service; the
    // client must therefore live as long as they stay subscribed.
    ImClient *client = &service.client();
    center.addObserver(
        &service, name(QVNotificationNames::kLoginStateChangeNotification),
        [client](const Notification &notification) { loginStateChange(*client, notification); });
    for (const LifeCycleNotification &entry : kLifeCycle) {
        // Copied out of the row so that the lambda holds the function pointer itself.
        const LifeCycleObserver observer = entry.observer;
        center.addObserver(&service, name(entry.name), [client, observer](const Notification &notification) {
            observer(*client, notification);
        });
    }
}

// ----- Sign-in

QString imUserName()
{
    return QString::number(QVUserTool::currentUserId());
}

void ensureLocalImAccount(ImClient &client, const QString &userName, const QString &password)
{
    if (auto *local = dynamic_cast<platform::LocalImClient *>(&client))
        local->addAccount(userName, password);
}

namespace {
void retryLoginChat(QVImServiceObserver &service, QVImServiceObserver::SignInRetry &state)
{
    // The pause is taken from the count before it goes up: 2000 ms after the first failure, then
    // 4000, 8000, 16000 and 32000; the sixth would be 64000 and is cut to 60000. Holding the shift
    // at 5 keeps the value from overflowing however long the server stays away.
    const qint64 delay =
        std::min(kSignInRetryMaxDelayMSecs, kSignInRetryFirstDelayMSecs << std::min(state.failures, 5));
    ++state.failures;
    // Drops a try that is still waiting, so that no more than one is pending for this state.
    platform::Scheduler::instance().cancel(state.task);
    QVImServiceObserver *observer = &service;
    state.task = platform::Scheduler::instance().after(&service, delay, [observer] {
        // The task is running by now, so its id is cleared before loginChat, which cancels
        // whatever id it finds here.
        observer->signInRetry()->task = 0;
        loginChat(*observer);
    });
}
} // namespace

void loginChat(QVImServiceObserver &service)
{
    // Also stops a retry whose timer fires after the app has signed out. User and password are
    // read afresh below, so a retry uses the session of that moment, not the one that failed.
    if (isSignedOut())
        return;
    qCInfo(lcImService, "开始登录");
    const QString userName = imUserName();
    // The credential the bureau server issued with this session, where it issued one; only a server
    // that issues none leaves the sign-in to the configured shared password.
    const std::optional<QString> issued = QVImCredential::passwordFor(userName);
    // What counts is whether a credential was issued, not whether it has text: an issued empty one
    // is still used and does not fall back to the shared password.
    const QString password = issued ? *issued : service.options().password;
    ImClient &client = service.client();
    ensureLocalImAccount(client, userName, password);
    // This call takes the place of a waiting try, which would otherwise start a second sign-in
    // later. The failure count is left alone, because retries come through here as well and a
    // reset would hold the pause at 2000 ms.
    platform::Scheduler::instance().cancel(service.signInRetry()->task);
    service.signInRetry()->task = 0;
    // The completion is called by the client, which outlives it; the observer may be gone by then,
    // which its retry state tells.
    ImClient *signingIn = &client;
    QVImServiceObserver *observer = &service;
    // Held weakly on purpose: lock() gives null once the observer and its state are gone. A shared
    // pointer would keep the state alive, and the dead observer would look present.
    const std::weak_ptr<QVImServiceObserver::SignInRetry> retry = service.signInRetry();
    // Taken before the request so the completion can see a sign-out in between. A count also
    // catches a sign-out followed by a new sign-in, 3 at the start and 4 at the answer, where
    // asking whether somebody is signed in now would not.
    const quint64 signOutsAtStart = QVSignOut::signOutCount();
    client.asyncLogin(userName, password,
                      [signingIn, observer, retry, signOutsAtStart](const QVariantMap &loginInfo,
                                                                    const platform::ImErrorOpt &error) {
                          const std::shared_ptr<QVImServiceObserver::SignInRetry> state = retry.lock();
                          // An empty answer is a failure even without an error, which is why the
                          // log line checks for the error before reading its description.
                          if (error || loginInfo.isEmpty()) {
                              qCInfo(lcImService).noquote()
                                  << "登录失败 -" << (error ? error->description : QString());
                              // The state is tested first, because only a live state shows that
                              // the observer pointer may still be used.
                              if (state && error && error->code == platform::ImError::ServerNotReachable)
                                  retryLoginChat(*observer, *state);
                              return;
                          }
                          // The server answered, so the row of failures ends here, even if the
                          // sign-in is undone just below; the next failure waits 2000 ms again.
                          if (state)
                              state->failures = 0;
                          // The app signed out while the IM service answered: its log-off found
                          // nobody signed in, so this sign-in is undone here.
                          if (QVSignOut::signOutCount() != signOutsAtStart) {
                              signingIn->asyncLogoff(true, {});
                              // Returns before automatic sign-in is turned on and before the post,
                              // so no success is announced for a session that has ended.
                              return;
                          }
                          qCInfo(lcImService, "登录成功");
                          // Has to come before the post below: loginStateChange stores the result
                          // together with isAutoLoginEnabled(), which the start-up left off, so
                          // the other order could record a successful sign-in as false.
                          signingIn->setIsAutoLoginEnabled(true);
                          signingIn->loadDataFromDatabase();
                          // Nothing here waits for the group list, so whoever observes the post
                          // below cannot count on the groups having arrived.
                          signingIn->asyncFetchMyGroupsList({});
                          NotificationCenter::defaultCenter().postNotificationName(
                              name(QVNotificationNames::kLoginStateChangeNotification), true);
                      });
}

void loginStateChange(ImClient &client, const Notification &notification)
{
    const bool result = notification.object.toBool();
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    // A good result is stored as true only while automatic sign-in is on; with it off, the same
    // result stores false.
    defaults.setBool(result && client.isAutoLoginEnabled(), name(QVDefaultsKeys::kImDidLoginKey));
    // The refusal mark is removed on success only, so a failed result leaves an earlier refusal in
    // place.
    if (result)
        defaults.removeObjectForKey(name(QVDefaultsKeys::kImSignInRefusedKey));
    defaults.synchronize();
    // Posted once the defaults are written, so an observer that reads them finds the new state.
    // This name differs from the observed one only in the case of a letter; posting the observed
    // name here would call this function again.
    NotificationCenter::defaultCenter().postNotificationName(
        name(QVNotificationNames::kLoginStateChangeNotiFication), result);
    qCInfo(lcImService, "登录状态变化");
}

// ----- Remote notifications

void didReceiveRemoteNotification(const QVariantMap &userInfo)
{
    // The payload is only turned into text for the log; nothing is opened or stored from it.
    // toJson returns UTF-8, hence fromUtf8 below, and noquote keeps the line breaks and quotes
    // readable.
    const QByteArray text =
        QJsonDocument(QJsonObject::fromVariantMap(userInfo)).toJson(QJsonDocument::Indented);
    qCInfo(lcImService).noquote() << "str =" << QString::fromUtf8(text);
}

void applicationDidRegisterForRemoteNotificationsWithDeviceToken(ImClient &client,
                                                                 const QByteArray &deviceToken)
{
    // The token is passed on as raw bytes, and no copy is kept here.
    client.applicationDidRegisterForRemoteNotifications(deviceToken);
}

void applicationDidFailToRegisterForRemoteNotificationsWithError(ImClient &client, const QString &error)
{
    client.applicationDidFailToRegisterForRemoteNotifications(error);
}

// ----- Life cycle

void appDidEnterBackgroundNotif(ImClient &client, const Notification &)
{
    // This observer and the eight after it share the LifeCycleObserver signature, which lets them
    // stand in kLifeCycle. The notification is left unnamed because its content is not used. A
    // further event needs a function here, its declaration and a row in that table, without which
    // it is not subscribed.
    client.applicationEvent(ImApplicationEvent::DidEnterBackground);
}
void appWillEnterForeground(ImClient &client, const Notification &)
{
    client.applicationEvent(ImApplicationEvent::WillEnterForeground);
}
// Separate from the hand-over in the start-up function: that one carries the launch options, this
// one only the event.
void appDidFinishLaunching(ImClient &client, const Notification &)
{
    client.applicationEvent(ImApplicationEvent::DidFinishLaunching);
}
void appDidBecomeActiveNotif(ImClient &client, const Notification &)
{
    client.applicationEvent(ImApplicationEvent::DidBecomeActive);
}
void appWillResignActiveNotif(ImClient &client, const Notification &)
{
    client.applicationEvent(ImApplicationEvent::WillResignActive);
}
void appDidReceiveMemoryWarning(ImClient &client, const Notification &)
{
    client.applicationEvent(ImApplicationEvent::DidReceiveMemoryWarning);
}
void appWillTerminateNotif(ImClient &client, const Notification &)
{
    client.applicationEvent(ImApplicationEvent::WillTerminate);
}
// Forms a pair with the observer after it; the client needs both to know when the protected data
// can be read again.
void appProtectedDataWillBecomeUnavailableNotif(ImClient &client, const Notification &)
{
    client.applicationEvent(ImApplicationEvent::ProtectedDataWillBecomeUnavailable);
}
void appProtectedDataDidBecomeAvailableNotif(ImClient &client, const Notification &)
{
    client.applicationEvent(ImApplicationEvent::ProtectedDataDidBecomeAvailable);
}

} // namespace QVAppDelegate_QVImService
