#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QUrl>
#include <QVariantMap>

#include "platform/services/ImCallListener.h"
#include "platform/services/ImChatListener.h"
#include "platform/ui/AlertViewDelegate.h"
#include "widgets/QVAppNavigation.h"
#include "widgets/ZRTabViewControllerDelegate.h"

class HSHttpClient;
class QVLoginTool;
class QVImAlerts;
class QVImCallRouter;
class QVImServiceObserver;
class QVPushRouter;
class QVWelcomeViewController;
class ZRTabViewController;

namespace platform {
struct LocalNotification;
struct Notification;
} // namespace platform

namespace platform::ui {
class AlertView;
class ViewController;
class Window;
} // namespace platform::ui

// The application delegate: the one object that runs the launch and hears every change of the
// application's state. It starts the outside services in their order, owns the window with its root
// navigation and tab frame, lays the welcome pages over it, checks the system notice, signs the user
// in again silently, gates every tab switch, presents the sign-in and registration screens and signs
// out. One delegate lives at a time (sharedDelegate); it is also the installed QVAppNavigation, through
// which screens reach the sign-in, the sign-out and the tabs.
//
// Outside services are the process-wide platform instances (IM client, push, analytics, sharing kit,
// password store); tests install doubles before the launch.
class QVAppDelegate : public QObject,
                      public platform::ImChatListener,
                      public platform::ImCallListener,
                      public platform::ui::AlertViewDelegate,
                      public ZRTabViewControllerDelegate,
                      public QVAppNavigation
{
    Q_OBJECT

public:
    // Texts of the tab gate.
    static constexpr const char *kNoClassesText = "找不到您的任教科目，请联系学校管理员重新设置";
    static constexpr const char *kAddChildText = "您还没有添加子女，无法访问学校和班级模块，现在就去添加？";

    // The tabs, in order: title, image, selected image and the class of the root screen.
    struct TabInfo
    {
        const char *title;
        const char *imageName;
        const char *selectedImageName;
        const char *className;
    };
    static const QList<TabInfo> &tabInfos();

    explicit QVAppDelegate(const QSizeF &screenSize = QSizeF(375, 667), QObject *parent = nullptr);
    ~QVAppDelegate() override;

    // The delegate alive now, or none.
    static QVAppDelegate *sharedDelegate();

    // ----- Launch

    // The start-up sequence, in order; always true. The launch options may hold the notification
    // that launched the app (platform::PushService::kLaunchRemoteNotificationKey).
    bool applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions);
    // Creates the four tab root screens and gives them to the current tab controller.
    void setTabBarItemViewControllers();
    // Lays the welcome pages over the window when they are due.
    void loadWelcomeView();
    // Asks for the system notice; showAlertWithInfo shows it when due.
    void checkNewsMessage();
    void showAlertWithInfo(const QVariant &notice);
    HSHttpClient *checkHttpClientInit();
    void analyticsTrack();
    void onlineConfigCallBack(const QVariantMap &config);
    void registerNotificationType();
    void registerShareKitValues();
    // Creates the current user's reminder switches where they are missing.
    void setDefaultRemind();
    // After a crash in the previous run: empties the response cache and offers the report.
    void checkExceptionInfo();

    // ----- Application state

    bool applicationHandleOpenURL(const QUrl &url);
    bool applicationOpenURL(const QUrl &url, const QString &sourceApplication, const QVariant &annotation);
    void applicationDidEnterBackground();
    void applicationWillEnterForeground();
    void applicationWillTerminate();
    void applicationWillResignActive() {}
    void applicationDidBecomeActive() {}
    // Drives the callbacks above from Qt's application state (hidden or suspended is the background;
    // leaving it is entering the foreground) and posts the matching application notifications
    // (platform::ApplicationNotifications), which the IM glue forwards as well.
    void applicationStateChanged(Qt::ApplicationState state);
    int applicationIconBadgeNumber() const { return m_badgeNumber; }

    // ----- Tab gate and marks

    bool zrTabViewControllerShouldSelectViewControllerAtIndex(ZRTabViewController *tabViewController,
                                                              platform::ui::ViewController *viewController,
                                                              quint64 atIndex) override;
    void zrTabViewControllerDidSelectViewControllerAtIndex(ZRTabViewController *tabViewController,
                                                           platform::ui::ViewController *viewController,
                                                           quint64 atIndex) override;
    // Marks a tab whose root screen rebuilds when next selected.
    void addRefreshIndex(int index) override;
    QList<int> refreshItemIndexs() const { return m_refreshItemIndexs; }
    // Selects a tab through the tab controller (which asks the gate).
    void setTabSelectAtIndex(int index) override;

    // ----- Silent sign-in with the remembered credentials

    // After a request failed for authentication: indicator on, no start-load notification. Reached
    // through the app interface; the REST client may start another when this sign-in ends.
    void executeLogin();
    void executeLoginShowHUD(bool showHUD);
    // A failure presents the sign-in screen with the same flag.
    void executeLoginShowHUD(bool showHUD, bool andNotInitData);
    // After the account's children changed: the same silent sign-in as executeLogin (a failure
    // presents the sign-in screen), and `done` hears whether it succeeded.
    void executeLoginThen(std::function<void(bool success)> done) override;
    // The engine of the silent sign-in started last, while it lives. The delegate does not keep it
    // alive; its destruction cancels every silent sign-in still running, which frees their engines.
    std::weak_ptr<QVLoginTool> silentLoginTool() const;

    // ----- Sign-in and registration screens (modal over the frame)

    void popLoginView() override;
    void popLoginViewNotInitDataWhenLogin(bool notInitData);
    void popRegisterView();

    // ----- Sign-out

    // Ends the session on the server, clears every session key, signs off the IM service, clears the
    // push tags and rebuilds the frame on tab 0. Presents nothing.
    void logout();
    void logoutAndPopLoginView() override;
    // DELETE "rest/auth" with the session; the answer is ignored.
    void exitLoginRequest();

    // ----- Fields other code reads

    platform::ui::Window *window() const { return m_window.get(); }
    ZRTabViewController *tabViewController() const;
    HSHttpClient *checkHttpClient() const { return m_checkHttpClient.get(); }
    HSHttpClient *exitHttpClient() const { return m_exitHttpClient.get(); }
    QVWelcomeViewController *guidenIterface() const;
    QVImServiceObserver *imService() const { return m_imService.get(); }

    // Alert answers (the crash-report offer).
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;

    // ----- Push notifications (QVPushRouter routes them; it hears the push client and the clicked local
    // notifications itself once the app launched)

    // A remote notification arrived: a banner while the app is active, else its screen. `completion` runs
    // once with QVPushRouter::kFetchResultNewData.
    void applicationDidReceiveRemoteNotification(const QVariantMap &payload,
                                                 const std::function<void(int)> &completion);
    // Hands the payload to the push client, which delivers it to the router like every arrival.
    void applicationDidReceiveRemoteNotification(const QVariantMap &payload);
    void applicationDidReceiveLocalNotification(const platform::LocalNotification &notification);
    void executeLoginWithNotification(const QVariantMap &payload);
    void jumpToNotificationViewWith(const QVariantMap &payload);
    QVPushRouter *pushRouter() const { return m_pushRouter.get(); }

    // ----- IM events: the unread total, new-message alerts and calls (QVImAlerts, QVImCallRouter)

    void didUpdateConversationList(const QList<platform::ImConversation> &conversationList) override;
    void didUnreadMessagesCountChanged() override;
    void didFinishedReceiveOfflineMessages(const QList<platform::ImMessage> &offlineMessages) override;
    void didReceiveMessage(const platform::ImMessage &message) override;
    void callSessionStatusChanged(const platform::ImCallSession &callSession, int reason,
                                  const platform::ImErrorOpt &error) override;
    QVImAlerts *imAlerts() const { return m_imAlerts.get(); }

private:
    void buildFrame();
    void createCacheFolder();
    void firstRunDefaults();
    void callOutWithChatter(const platform::Notification &notification);
    void callControllerClose(const platform::Notification &notification);
    void executeLoginShowHUD(bool showHUD, bool andNotInitData, std::function<void(bool success)> finished);
    // Offers to add a child; once one is linked, the tab `refusedIndex` is selected again.
    void offerAddChild(int refusedIndex);
    bool isPresentingLogin() const;
    // Whether the screen in front holds typed input, over which a failed silent sign-in shows nothing.
    bool isFillingInForm() const;

    QSizeF m_screenSize;
    std::unique_ptr<platform::ui::Window> m_window;
    QPointer<ZRTabViewController> m_tabViewController;
    QPointer<QVWelcomeViewController> m_guidenIterface;
    QList<int> m_refreshItemIndexs;
    std::unique_ptr<HSHttpClient> m_checkHttpClient;
    std::unique_ptr<HSHttpClient> m_exitHttpClient;
    std::unique_ptr<QVImServiceObserver> m_imService;
    std::vector<std::weak_ptr<QVLoginTool>> m_silentLogins;
    int m_badgeNumber = 0;
    bool m_launched = false;
    bool m_inBackground = false;
    std::unique_ptr<QVPushRouter> m_pushRouter;
    std::unique_ptr<QVImAlerts> m_imAlerts;
    std::unique_ptr<QVImCallRouter> m_callRouter;
};
