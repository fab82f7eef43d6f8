#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QVariantMap>

#include "platform/services/LocalNotificationListener.h"
#include "platform/services/PushNotificationListener.h"

class QVAppDelegate;
class QVLoginTool;

// Opens the screen a notification names, for the application delegate. It hears the push client (remote
// notifications) and the local notifications the user clicks, and follows the application's state
// through the application notifications. While the app is in use a remote notification shows a banner
// that opens the screen when tapped; otherwise the screen opens at once, after a new sign-in when the
// last one is older than five days. Screens are made through the screen registry (QVPushRouteTable
// names them) and pushed on the tab frame's navigation. No screen ever opens for a signed-out user.
class QVPushRouter : public QObject,
                     public platform::PushNotificationListener,
                     public platform::LocalNotificationListener
{
    Q_OBJECT

public:
    // What an arrival handler's completion receives: new data.
    static constexpr int kFetchResultNewData = 0;
    static constexpr double kBannerSeconds = 3.0;
    static constexpr const char *kBannerTitle = "温馨提示:";
    static constexpr const char *kBannerImageName = "symbol";
    // A sign-in older than this (in seconds) is renewed before a notification opens its screen.
    static constexpr qint64 kSignInAgainAfterSeconds = 432000;

    using Completion = std::function<void(int fetchResult)>;

    explicit QVPushRouter(QVAppDelegate &delegate);
    ~QVPushRouter() override;

    // Starts listening; a notification that launched the app (in the launch options) is handled as one
    // that arrives while the app is not in use.
    void start(const QVariantMap &launchOptions);

    // A remote notification arrived: a banner while the app is active, else the screen (with the sign-in
    // check). `completion` runs once, with kFetchResultNewData, whatever happens.
    void didReceiveRemoteNotification(const QVariantMap &payload, const Completion &completion);
    // Opens the payload's screen for a signed-in user, signing in again first when the last sign-in is
    // older than kSignInAgainAfterSeconds; a failed sign-in presents the sign-in screen instead.
    void executeLoginWithNotification(const QVariantMap &payload);
    // Makes the payload's screen and pushes it on the tab frame's navigation; a chat notice opens the
    // message centre unless one is on top already.
    void jumpToNotificationViewWith(const QVariantMap &payload);

    bool isApplicationActive() const { return m_active; }

    void remoteNotificationDidArrive(const QVariantMap &payload) override;
    void didReceiveRemoteNotification(const QVariantMap &payload) override;
    void didReceiveLocalNotification(const platform::LocalNotification &notification) override;

private:
    // Logs the arrival (when asked for) and tells the open lists of its kind.
    void announceArrival(const QVariantMap &payload);
    void handleArrival(const QVariantMap &payload, bool active);
    void showBanner(const QVariantMap &payload);

    QVAppDelegate &m_delegate;
    bool m_started = false;
    bool m_active = false; // the app starts inactive, as at launch, until it becomes active
    std::weak_ptr<QVLoginTool> m_signIn;
};
