/*
 * Runs the application from launch to sign-out: it starts the services, builds the window with its
 * four tabs, decides which tabs a user may open, and puts the sign-in and registration screens
 * over the frame. Launch must run first, because it creates the helpers that later push, call and
 * chat events are handed to; before that those events find no helper. Sign-out builds a new frame
 * in the same window, so the tab controller and root screen are looked up when needed. Failed
 * silent sign-ins, refused tabs and sign-out meet in one method that opens the sign-in screen.
 */
#include "app/QVAppDelegate.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include "account/QVAddNewStudentViewController.h"
#include "account/QVLoginViewController.h"
#include "account/QVRegisterViewController.h"
#include "account/QVUserCenterViewController.h"
#include "account/QVWelcomeViewController.h"
#include "app/QVImAlerts.h"
#include "app/QVImCallRouter.h"
#include "app/QVPushRouter.h"
#include "app/QVScreenRegistryFiller.h"
#include "app/QVWidgetAppInterface.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVCrashReport.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVSignOut.h"
#include "core/QVSystemNotice.h"
#include "core/QVUserTool.h"
#include "core/account/QVLoginTool.h"
#include "core/account/QVWelcomePages.h"
#include "core/chat/QVLocationPlaceSetting.h"
#include "core/messages/QVAppDelegate_QVImService.h"
#include "core/messages/QVImServiceObserver.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/services/ConfiguredLocationService.h"
#include "platform/services/ImClient.h"
#include "platform/services/LocalNotification.h"
#include "platform/services/LocalNotificationService.h"
#include "platform/services/PushService.h"
#include "platform/services/ShareKit.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVTypedInput.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRMyMainNavigationController.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTabItem.h"
#include "widgets/ZRTabViewController.h"

using platform::NotificationCenter;
using platform::UserDefaults;
using namespace platform::ui;

namespace {

// The info threshold lets the warnings below through and holds back the debug line of the online
// configuration.
Q_LOGGING_CATEGORY(lcAppDelegate, "qindra.core.appdelegate", QtInfoMsg)

QPointer<QVAppDelegate> &shared()
{
    // A QPointer reads as null once the delegate is destroyed, so a late caller of
    // sharedDelegate() gets null rather than a dangling address.
    static QPointer<QVAppDelegate> delegate;
    return delegate;
}

UserDefaults &appDefaults()
{
    return UserDefaults::standardUserDefaults();
}

// Fits plain Latin-1 names only. The Chinese titles and messages in this code go through
// QString::fromUtf8 instead, and would come out garbled here.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// These numbers are positions in tabInfos(), and the tab gate compares against them. Reordering
// the list means changing them too.
constexpr int kRegionTab = 0;
constexpr int kSchoolTab = 1;
constexpr int kClassTab = 2;
constexpr int kUserCenterTab = 3;

} // namespace

// The order of the entries is the order of the tabs from left to right, starting at 0. The class
// name is looked up in the screen registry when the frame is built, so it must match a name
// registered there.
const QList<QVAppDelegate::TabInfo> &QVAppDelegate::tabInfos()
{
    static const QList<TabInfo> tabs = {
        {"区域", "tab_item_1", "tab_item_1_s", "QVRegionEducationViewController"},
        {"学校", "tab_item_2", "tab_item_2_s", "QVMySchoolViewController"},
        {"班级", "tab_item_3", "tab_item_3_s", "QVMyClassViewController"},
        {"我", "tab_item_4", "tab_item_4_s", "QVUserCenterViewController"},
    };
    return tabs;
}

// The newest delegate takes both shared places. That is why the destructor gives each one up only
// if it still holds this delegate: an older one that goes later must not clear its successor.
QVAppDelegate::QVAppDelegate(const QSizeF &screenSize, QObject *parent)
    : QObject(parent), m_screenSize(screenSize)
{
    shared() = this;
    QVAppNavigation::install(this);
}

// Whatever can still call back is cut off first, then the helpers go, then the welcome pages and
// the window. The shared pointer is cleared after the window, so screens that ask for the delegate
// while being destroyed still find it.
QVAppDelegate::~QVAppDelegate()
{
    // The app interface no longer reaches this delegate, and a silent sign-in that still runs ends.
    if (QVWidgetAppInterface::shared().delegate() == this)
        QVWidgetAppInterface::shared().setDelegate(nullptr);
    HSHttpClient::executeLoginFinished();
    // A silent sign-in still at the server holds its engine through its own clients; only a cancel
    // breaks that hold, so the engine and its clients go with the delegate.
    for (const std::weak_ptr<QVLoginTool> &running : m_silentLogins)
        if (const std::shared_ptr<QVLoginTool> tool = running.lock())
            tool->cancel();
    // The two observers added at launch capture a bare this, so they must be gone before the
    // members they use are.
    NotificationCenter::defaultCenter().removeObserver(this);
    platform::ImClient::instance().removeChatListener(this);
    platform::ImClient::instance().removeCallListener(this);
    // The IM glue leaves the client's listeners and the notification centre when it goes.
    m_imService.reset();
    m_checkHttpClient.reset();
    m_exitHttpClient.reset();
    // As a child of this object the controller would otherwise be deleted only in the QObject
    // destructor, after the window it was laid over. The pointer is null if the pages were never
    // shown or have already been deleted.
    if (m_guidenIterface)
        delete m_guidenIterface.data();
    m_window.reset();
    if (shared() == this)
        shared() = nullptr;
    if (QVAppNavigation::installed() == this)
        QVAppNavigation::install(nullptr);
}

QVAppDelegate *QVAppDelegate::sharedDelegate()
{
    // Null before the first delegate is built and after the current one is destroyed, so callers
    // must check.
    return shared();
}

ZRTabViewController *QVAppDelegate::tabViewController() const
{
    // Ask for this each time instead of keeping the result: a sign-out builds another tab
    // controller. The message alerts are given a function that calls it for the same reason.
    return m_tabViewController;
}

QVWelcomeViewController *QVAppDelegate::guidenIterface() const
{
    return m_guidenIterface;
}

// ----- Launch

bool QVAppDelegate::applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    // Launch work happens once. A second call reports success without adding the listeners and
    // observers again or building another frame.
    if (m_launched)
        return true;
    m_launched = true;
    // The welcome pages' first picture and titles are drawn beside the steps below rather than after
    // them.
    if (QVWelcomePages::isDue())
        QVWelcomeViewController::prepareFirstPage(m_screenSize);

    // 1, 2: the crash of the previous run, then the handler for this one.
    checkExceptionInfo();
    QVCrashReport::install();

    // 3: instant messaging, remote notifications and the life-cycle forwarding.
    QVImServiceObserver::Options imOptions = QVImServiceObserver::Options::fromConfiguration();
    // The IM glue reports the badge through this function, as the message alerts do below, so both
    // write the same number. Going to the background sets it back to 0.
    imOptions.setApplicationIconBadgeNumber = [this](int number) { m_badgeNumber = number; };
    m_imService = std::make_unique<QVImServiceObserver>(platform::ImClient::instance(), std::move(imOptions));
    QVAppDelegate_QVImService::imApplicationDidFinishLaunchingWithOptions(*m_imService, launchOptions);

    // 4, 5: this delegate hears chats and calls, and the call screens' requests.
    m_imAlerts = std::make_unique<QVImAlerts>([this] { return tabViewController(); },
                                              [this](int number) { m_badgeNumber = number; });
    // The router gets a function rather than a root screen, because the window does not exist yet
    // at this step and a sign-out later replaces its root. Before the frame is built the function
    // returns null.
    m_callRouter = std::make_unique<QVImCallRouter>(
        this, [this] { return m_window ? m_window->rootViewController() : nullptr; });
    QVImCallRouter::resetPickerFlag();
    platform::ImClient::instance().addChatListener(this);
    platform::ImClient::instance().addCallListener(this);
    NotificationCenter &center = NotificationCenter::defaultCenter();
    center.addObserver(this, key(QVNotificationNames::kCallOutWithChatterNotification),
                       [this](const platform::Notification &n) { callOutWithChatter(n); });
    center.addObserver(this, key(QVNotificationNames::kCallControllerCloseNotification),
                       [this](const platform::Notification &n) { callControllerClose(n); });

    // 6 to 9: analytics, push and the sharing kit.
    analyticsTrack();
    registerNotificationType();
    platform::PushService::instance().setupWithOptions(launchOptions);
    registerShareKitValues();
    // The location service of a machine without positioning reports the configured place.
    if (auto *location =
            dynamic_cast<platform::ConfiguredLocationService *>(&platform::LocationService::instance()))
        location->setPlace(QVLocationPlaceSetting::configuredPlace());

    // 10, 11: first-run defaults and the response-cache folder.
    firstRunDefaults();
    createCacheFolder();

    // The REST client's silent sign-in, the sign-in tool's indicator, the permission alerts and the
    // sign-in prompt of signed-out users all need the user interface this delegate owns.
    QVWidgetAppInterface::shared().setDelegate(this);

    // 12 to 16: look, window, frame and tabs.
    Appearance::setTintColor(QVLook::tintColor());
    // The tint is set before any screen is built, and the app interface already points here. The
    // welcome pages need the window made in this step: without one they are not laid.
    buildFrame();

    // 17 to 19: welcome pages, system notice, reload marks.
    loadWelcomeView();
    checkNewsMessage();
    // The tab screens have just been built, so no reload asked for earlier is still owed.
    m_refreshItemIndexs.clear();

    // 20: the silent sign-in, unless signed out or launched by a notification (which signs in on its
    // own route when it opens its screen).
    const bool fromNotification =
        launchOptions.value(key(platform::PushService::kLaunchRemoteNotificationKey)).isValid();
    // Both arguments are false: no progress indicator, and if the attempt fails the sign-in screen
    // is opened with its "not init data" flag off.
    if (QVUserTool::currentUserType() != QVUserTool::kUserTypeSignedOut && !fromNotification)
        executeLoginShowHUD(false, false);

    // 21
    setDefaultRemind();
    // Notifications route once the frame is up; the one that launched the app goes first.
    m_pushRouter = std::make_unique<QVPushRouter>(*this);
    m_pushRouter->start(launchOptions);
    return true;
}

// A stored 0 means first run. The mark becomes 1, so later launches return at once and leave the
// stored user type alone. This must come before the silent sign-in check at the end of launch,
// which asks for the user type.
void QVAppDelegate::firstRunDefaults()
{
    if (appDefaults().integerForKey(key(QVDefaultsKeys::kAppIsNotFirstUsedKey)) != 0)
        return;
    appDefaults().setInteger(1, key(QVDefaultsKeys::kAppIsNotFirstUsedKey));
    appDefaults().setInteger(QVUserTool::kUserTypeSignedOut, key(QVDefaultsKeys::kCurrentUserTypeKey));
    appDefaults().synchronize();
}

void QVAppDelegate::createCacheFolder()
{
    const QString folder =
        platform::AppHome::documentsPath() + QLatin1Char('/') + key(QVCacheNames::kCacheFolderName);
    if (QFileInfo::exists(folder))
        return;
    // A full or read-only disk leaves the app without its response cache: lists then load from the
    // server every time, which is slower but loses nothing.
    if (!QDir().mkpath(folder))
        qCWarning(lcAppDelegate).noquote()
            << "Error: failed to creat" << key(QVCacheNames::kCacheFolderName) << folder;
}

// Serves both launch and sign-out. The window is created only the first time; each call then gives
// it a new root and new tab screens, so nothing a previous user loaded stays in the tabs.
void QVAppDelegate::buildFrame()
{
    if (!m_window) {
        m_window = std::make_unique<Window>(m_screenSize);
        m_window->setWindowTitle(QStringLiteral("Qindra"));
    }
    auto *tabs = new ZRTabViewController();
    m_tabViewController = tabs;
    auto *root = new ZRMyMainNavigationController(tabs);
    tabs->setDelegate(this);
    m_window->setStatusBarStyle(ViewController::StatusBarStyle::Default);
    m_window->setRootViewController(root);
    m_window->makeKeyAndVisible();
    // Comes last because it fills the tab controller stored in m_tabViewController above.
    setTabBarItemViewControllers();
}

void QVAppDelegate::setTabBarItemViewControllers()
{
    ZRTabViewController *tabs = m_tabViewController;
    if (!tabs)
        return;
    // Both registrations must precede the loop, which creates the screens by name from that
    // registry.
    QVScreenRegistryFiller::registerTabRootScreens();
    QVScreenRegistryFiller::registerPageScreens();
    QList<ZRTabItem *> items;
    for (const TabInfo &tab : tabInfos()) {
        ZRMyViewController *screen = QVScreenRegistry::createByClassName(key(tab.className));
        if (!screen) {
            // A class name the registry cannot create costs only its own tab; the loop goes on
            // with the others.
            qCWarning(lcAppDelegate) << "no tab screen of class" << tab.className;
            continue;
        }
        // The screen learns its tab controller before it is wrapped in an item and handed over, so
        // the link is in place when the tabs start using it.
        screen->setTabViewController(tabs);
        auto *item = new ZRTabItem();
        item->setItemInfoWithTitle(QString::fromUtf8(tab.title), key(tab.imageName),
                                   key(tab.selectedImageName), screen);
        items << item;
    }
    tabs->setTabrItems(items);
}

// Called from launch only, so a sign-out does not bring the pages back. Both actions are set
// before the view is shown, so its buttons have something to call from the start.
void QVAppDelegate::loadWelcomeView()
{
    if (!QVWelcomePages::isDue() || !m_window)
        return;
    auto *welcome = new QVWelcomeViewController(this);
    m_guidenIterface = welcome;
    welcome->setLoginAction([this] { popLoginView(); });
    welcome->setRegisterAction([this] { popRegisterView(); });
    welcome->showOverWindow(m_window.get());
}

// Drops a check still under way and starts a fresh client, so at most one notice request is
// active. The returned pointer stays owned by the delegate and is valid only until the next call
// or the delegate's end.
HSHttpClient *QVAppDelegate::checkHttpClientInit()
{
    if (m_checkHttpClient)
        m_checkHttpClient->cancelHTTPRequest();
    m_checkHttpClient = std::make_unique<HSHttpClient>();
    return m_checkHttpClient.get();
}

// Asks the server at "rest/halt/get" whether there is a system notice. A failed request is passed
// over in silence, and launch does not wait for the answer.
void QVAppDelegate::checkNewsMessage()
{
    checkHttpClientInit()->httpResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(QStringLiteral("halt/get")), QStringLiteral("GET"), {},
        [this](const QVariant &answer) { showAlertWithInfo(answer); }, [](const platform::HttpError &) {});
}

// The choice rests on the answer, today's date and the key stored last time. No key back means
// nothing is shown. Otherwise the key is stored once the alert is up, so the next check can tell
// that this notice was already seen.
void QVAppDelegate::showAlertWithInfo(const QVariant &notice)
{
    const std::optional<QString> due =
        QVSystemNotice::keyToShow(notice, platform::Clock::now().date(), QVSystemNotice::storedKey());
    if (!due)
        return;
    AlertView::create(QString::fromUtf8(QVSystemNotice::kTitle), QVSystemNotice::description(notice), nullptr,
                      QString(), {QString::fromUtf8(QVSystemNotice::kButtonTitle)})
        ->show();
    QVSystemNotice::storeKey(*due);
}

void QVAppDelegate::analyticsTrack()
{
    platform::Analytics &analytics = platform::Analytics::instance();
    analytics.setLogEnabled(true);
    analytics.setCrashReportEnabled(false);
    analytics.startWithAppKey(QVConfigrationTool::value(QVConfigrationTool::kAnalyticsAppKey),
                              QVWelcomePages::appVersion(), 0, QString());
    // The analytics service is a shared instance that can outlive this delegate, so the callback
    // holds a guarded pointer and does nothing once the delegate is gone.
    const QPointer<QVAppDelegate> self(this);
    analytics.updateOnlineConfig([self](const QVariantMap &config) {
        if (self)
            self->onlineConfigCallBack(config);
    });
}

void QVAppDelegate::onlineConfigCallBack(const QVariantMap &config)
{
    // An analytics line: quiet unless asked for (QT_LOGGING_RULES="qindra.core.appdelegate.debug=true").
    qCDebug(lcAppDelegate) << "online config has fininshed and note =" << config;
}

void QVAppDelegate::registerNotificationType()
{
    platform::PushService::instance().registerForRemoteNotificationTypes(platform::PushService::kAllKinds,
                                                                         {});
}

// The app key is registered before the connectors. The three WeChat connectors share one app id,
// read once; SMS, mail and copy need no settings of their own.
void QVAppDelegate::registerShareKitValues()
{
    platform::ShareKit &kit = platform::ShareKit::instance();
    kit.registerApp(QVConfigrationTool::value(QVConfigrationTool::kShareAppKey));
    const QString weChatId = QVConfigrationTool::value(QVConfigrationTool::kWeChatAppId);
    kit.registerConnector(key(platform::ShareKit::kWeChatSession),
                          {{key(platform::ShareKit::kAppIdSetting), weChatId}});
    kit.registerConnector(key(platform::ShareKit::kWeChatFavorite),
                          {{key(platform::ShareKit::kAppIdSetting), weChatId},
                           {key(platform::ShareKit::kAppSecretSetting),
                            QVConfigrationTool::value(QVConfigrationTool::kWeChatAppSecret)}});
    kit.registerConnector(key(platform::ShareKit::kWeChatTimeline),
                          {{key(platform::ShareKit::kAppIdSetting), weChatId}});
    kit.registerConnector(key(platform::ShareKit::kSinaWeibo),
                          {{key(platform::ShareKit::kAppKeySetting),
                            QVConfigrationTool::value(QVConfigrationTool::kSinaWeiboAppKey)},
                           {key(platform::ShareKit::kAppSecretSetting),
                            QVConfigrationTool::value(QVConfigrationTool::kSinaWeiboAppSecret)},
                           {key(platform::ShareKit::kRedirectUriSetting),
                            QVConfigrationTool::value(QVConfigrationTool::kSinaWeiboRedirectUri)}});
    kit.registerConnector(key(platform::ShareKit::kSms));
    kit.registerConnector(key(platform::ShareKit::kMail));
    kit.registerConnector(key(platform::ShareKit::kCopy));
}

void QVAppDelegate::setDefaultRemind()
{
    QVUserTool::setDefaultRemindSwitches();
}

void QVAppDelegate::checkExceptionInfo()
{
    if (!QVCrashReport::checkExceptionInfo())
        return;
    AlertView *alert = AlertView::create(QString::fromUtf8(QVCrashReport::kOfferTitle),
                                         QString::fromUtf8(QVCrashReport::kOfferMessage), this, QString(),
                                         {QString::fromUtf8(QVCrashReport::kSubmitButtonTitle),
                                          QString::fromUtf8(QVCrashReport::kCancelButtonTitle)});
    // The tag is how the answer finds its way back: the click handler below passes it on with the
    // button index, and QVCrashReport decides by it.
    alert->setTag(QVCrashReport::kOfferAlertTag);
    alert->show();
}

// Receives the clicks of alerts created with this delegate. It does not judge the tag itself, so
// another alert that names this object as its delegate needs a tag distinct from the crash
// offer's.
void QVAppDelegate::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    if (alertView)
        QVCrashReport::alertViewClickedButtonAtIndex(alertView->tag(), buttonIndex);
}

// ----- Application state

bool QVAppDelegate::applicationHandleOpenURL(const QUrl &url)
{
    return platform::ShareKit::instance().handleOpenUrl(url);
}

bool QVAppDelegate::applicationOpenURL(const QUrl &url, const QString &sourceApplication,
                                       const QVariant &annotation)
{
    return platform::ShareKit::instance().handleOpenUrl(url, sourceApplication, annotation);
}

void QVAppDelegate::applicationDidEnterBackground()
{
    platform::ImClient::instance().applicationEvent(platform::ImApplicationEvent::DidEnterBackground);
    // The notices raised before are withdrawn, and the badge goes back to none.
    platform::LocalNotificationService::instance().cancelAllLocalNotifications();
    m_badgeNumber = 0;
}

void QVAppDelegate::applicationWillEnterForeground()
{
    platform::ImClient::instance().applicationEvent(platform::ImApplicationEvent::WillEnterForeground);
}

void QVAppDelegate::applicationWillTerminate()
{
    platform::ImClient::instance().applicationEvent(platform::ImApplicationEvent::WillTerminate);
}

// Turns Qt's states into the four life-cycle events. Active, Inactive, Hidden, Suspended, Active
// gives: resign active, enter background, nothing for Suspended, then enter foreground and become
// active. The delegate's own handler runs before each notification is posted, so observers find
// its work done.
void QVAppDelegate::applicationStateChanged(Qt::ApplicationState state)
{
    NotificationCenter &center = NotificationCenter::defaultCenter();
    const auto post = [&center](const char *name) { center.postNotificationName(key(name)); };
    // Hidden and Suspended both count as background. m_inBackground makes the change happen once,
    // however many of these states follow each other.
    const bool toBackground = state == Qt::ApplicationHidden || state == Qt::ApplicationSuspended;
    if (toBackground) {
        if (!m_inBackground) {
            m_inBackground = true;
            applicationDidEnterBackground();
            post(platform::ApplicationNotifications::kDidEnterBackground);
        }
        return;
    }
    // Leaving the background is reported before the active or inactive event of the same change. A
    // return through Inactive therefore gives enter foreground and resign active, and become
    // active follows with the next change.
    if (m_inBackground) {
        m_inBackground = false;
        applicationWillEnterForeground();
        post(platform::ApplicationNotifications::kWillEnterForeground);
    }
    if (state == Qt::ApplicationActive) {
        applicationDidBecomeActive();
        post(platform::ApplicationNotifications::kDidBecomeActive);
    } else {
        applicationWillResignActive();
        post(platform::ApplicationNotifications::kWillResignActive);
    }
}

// ----- Push notifications

void QVAppDelegate::applicationDidReceiveRemoteNotification(const QVariantMap &payload,
                                                            const std::function<void(int)> &completion)
{
    // A push that comes before launch has created the router opens nothing, but its completion is
    // still called, so the sender is not left waiting.
    if (m_pushRouter)
        m_pushRouter->didReceiveRemoteNotification(payload, completion);
    else if (completion)
        completion(QVPushRouter::kFetchResultNewData);
}

// The form without a completion function goes to the push service, not to the router.
void QVAppDelegate::applicationDidReceiveRemoteNotification(const QVariantMap &payload)
{
    platform::PushService::instance().handleRemoteNotification(payload);
}

// A local notification takes the router's sign-in route with the data it was raised with. Before
// the router exists it is dropped.
void QVAppDelegate::applicationDidReceiveLocalNotification(const platform::LocalNotification &notification)
{
    executeLoginWithNotification(notification.userInfo);
}

void QVAppDelegate::executeLoginWithNotification(const QVariantMap &payload)
{
    if (m_pushRouter)
        m_pushRouter->executeLoginWithNotification(payload);
}

void QVAppDelegate::jumpToNotificationViewWith(const QVariantMap &payload)
{
    if (m_pushRouter)
        m_pushRouter->jumpToNotificationViewWith(payload);
}

// ----- Tab gate and marks

bool QVAppDelegate::zrTabViewControllerShouldSelectViewControllerAtIndex(ZRTabViewController *,
                                                                         ViewController *viewController,
                                                                         quint64 atIndex)
{
    // Answers whether the tab may open, and on a refusal also starts what the user needs to get
    // in: an explanation, the add-child offer or the sign-in screen. It runs for selections made
    // in code too when they go through the tab bar, as the add-child flow relies on.
    const int index = int(atIndex);
    const int userType = QVUserTool::currentUserType();
    if (index == kRegionTab)
        return true;

    if (index == kSchoolTab || index == kClassTab) {
        // Only the class tab needs a class: a teacher without one is told so here but can still
        // open the school tab.
        if (index == kClassTab && userType == QVUserTool::kUserTypeTeacher &&
            QVUserTool::currentAllClasses().isEmpty()) {
            UIViewController_ZRPOP::popAlertWithInfo(m_tabViewController, QString::fromUtf8(kNoClassesText));
            return false;
        }
        // Must stand before the next test. This user is signed in but is neither teacher nor
        // parent, so that test would send them to the sign-in screen instead of offering to add a
        // child.
        if (userType == QVUserTool::kUserTypeNoSchoolRole) {
            offerAddChild(index);
            return false;
        }
        if (userType != QVUserTool::kUserTypeTeacher && userType != QVUserTool::kUserTypeParent) {
            // Signed out, or a user type this build does not know: only a new sign-in helps.
            popLoginView();
            return false;
        }
        // The reload mark is looked at only after all refusals, so a refused tap keeps it for the
        // next successful one. addRefreshIndex may have added the same number several times: marks
        // {2, 2} give one reload, and removeAll takes both.
        if (index == kClassTab && m_refreshItemIndexs.contains(kClassTab)) {
            if (auto *screen = qobject_cast<QVMyClassViewController *>(viewController))
                screen->initViewDidLoad();
            m_refreshItemIndexs.removeAll(kClassTab);
        }
        return true;
    }

    if (index == kUserCenterTab) {
        auto *screen = qobject_cast<QVUserCenterViewController *>(viewController);
        // Refreshed on each selection for everyone but teachers, with or without a reload mark.
        if (screen && userType != QVUserTool::kUserTypeTeacher)
            screen->refreshRedData();
        if (m_refreshItemIndexs.contains(kUserCenterTab)) {
            if (screen)
                screen->initViewDidLoad();
            m_refreshItemIndexs.removeAll(kUserCenterTab);
        }
    }
    return true;
}

void QVAppDelegate::zrTabViewControllerDidSelectViewControllerAtIndex(ZRTabViewController *, ViewController *,
                                                                      quint64 atIndex)
{
    // The event name carries the position from 0, so the class tab is counted as "tab_2".
    platform::Analytics::instance().event(QStringLiteral("tab_%1").arg(atIndex));
}

// Only button index 1 goes on to the add-child screen. The alert may be answered much later, so
// the delegate and its tab controller are checked again at that moment.
void QVAppDelegate::offerAddChild(int refusedIndex)
{
    const QPointer<QVAppDelegate> self(this);
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [self, refusedIndex](int buttonIndex) {
            if (!self || buttonIndex != 1 || !self->m_tabViewController)
                return;
            auto *screen = new QVAddNewStudentViewController();
            // Guarded separately, because a sign-out while the child is being entered replaces the
            // tab controller. If it is still there, the tab that was refused is selected again.
            const QPointer<ZRTabViewController> tabs = self->m_tabViewController;
            // Runs once the session carries the child, so the gate now lets the tab open.
            screen->setDidSuccessPost([tabs, refusedIndex] {
                if (tabs)
                    tabs->tabBarSelectAtIndex(refusedIndex);
            });
            // The navigation controller takes the screen over. Without one nobody would own it, so
            // it is deleted here.
            if (NavigationController *navigation = self->m_tabViewController->navigationController())
                navigation->pushViewController(screen, true);
            else
                delete screen;
        },
        QString(), QString::fromUtf8(kAddChildText), QString(),
        {QStringLiteral("取消"), QStringLiteral("确定")});
}

// Marks a tab for reloading the next time it opens. Duplicates are harmless; the gate acts on
// marks for the class tab (2) and the user centre tab (3) only.
void QVAppDelegate::addRefreshIndex(int index)
{
    m_refreshItemIndexs.append(index);
}

void QVAppDelegate::setTabSelectAtIndex(int index)
{
    if (m_tabViewController)
        m_tabViewController->tabBarSelectAtIndex(index);
}

// ----- Silent sign-in

void QVAppDelegate::executeLogin()
{
    // Requests held back in the REST client are released whether or not the sign-in worked.
    executeLoginShowHUD(true, true, [](bool) { HSHttpClient::executeLoginFinished(); });
}

// Unlike executeLogin(), this does not tell the REST client that the sign-in is over; that is left
// to the function passed in.
void QVAppDelegate::executeLoginThen(std::function<void(bool success)> done)
{
    executeLoginShowHUD(true, true, std::move(done));
}

void QVAppDelegate::executeLoginShowHUD(bool showHUD)
{
    executeLoginShowHUD(showHUD, true);
}

void QVAppDelegate::executeLoginShowHUD(bool showHUD, bool andNotInitData)
{
    executeLoginShowHUD(showHUD, andNotInitData, {});
}

// The other overloads end here. The list keeps weak pointers, so it does not prolong an attempt;
// it exists so the destructor can cancel those still running. Finished ones are dropped whenever a
// new attempt starts.
void QVAppDelegate::executeLoginShowHUD(bool showHUD, bool andNotInitData,
                                        std::function<void(bool success)> finished)
{
    const std::shared_ptr<QVLoginTool> tool = QVLoginTool::initShowHUD(showHUD, andNotInitData);
    std::erase_if(m_silentLogins, [](const std::weak_ptr<QVLoginTool> &done) { return done.expired(); });
    m_silentLogins.push_back(tool);
    const QPointer<QVAppDelegate> self(this);
    // Compared again when the attempt ends. If the count was 3 at the start and a sign-out made it
    // 4, the failure opens no sign-in screen from here.
    const quint64 signOutsAtStart = QVSignOut::signOutCount();
    tool->loginUseCurrentInfoWithResponseBlock(
        [self, andNotInitData, signOutsAtStart, finished = std::move(finished)](bool success,
                                                                                const QString &) {
            // Runs before the check on the delegate, so the caller hears the result even if the
            // delegate has gone. It also runs before the sign-in screen is considered, so a
            // sign-out made inside it still counts.
            if (finished)
                finished(success);
            // An attempt that a sign-out cut short asks for nothing: the sign-out decides what shows.
            if (!success && self && QVSignOut::signOutCount() == signOutsAtStart && !self->isFillingInForm())
                self->popLoginViewNotInitDataWhenLogin(andNotInitData);
        });
}

bool QVAppDelegate::isFillingInForm() const
{
    // The sign-in screen would cover what was typed (a registration, a new child), and after signing in
    // the form would come back filled in for nobody; the request that failed says so on its own.
    return m_window && QVTypedInput::isHeldBy(QVTypedInput::frontScreen(m_window->rootViewController()));
}

// The newest attempt, or an empty pointer if there was none. Ended attempts are cleared out only
// when the next one starts, so the result may already be expired: lock it and check.
std::weak_ptr<QVLoginTool> QVAppDelegate::silentLoginTool() const
{
    return m_silentLogins.empty() ? std::weak_ptr<QVLoginTool>() : m_silentLogins.back();
}

// ----- Sign-in and registration screens

void QVAppDelegate::popLoginView()
{
    popLoginViewNotInitDataWhenLogin(false);
}

// Walks up the chain of presented screens from the root. The sign-in screen counts when it is the
// first in a presented navigation controller, so it is still found with other screens pushed on
// top of it or presented over it.
bool QVAppDelegate::isPresentingLogin() const
{
    ViewController *root = m_window ? m_window->rootViewController() : nullptr;
    for (ViewController *presented = root ? root->presentedViewController() : nullptr; presented;
         presented = presented->presentedViewController()) {
        auto *navigation = qobject_cast<NavigationController *>(presented);
        const QList<ViewController *> stack =
            navigation ? navigation->viewControllers() : QList<ViewController *>();
        if (!stack.isEmpty() && qobject_cast<QVLoginViewController *>(stack.first()))
            return true;
    }
    return false;
}

// The IM log-off comes before the early returns, so it happens even when no window exists or a
// sign-in screen is already up. notInitData is handed on to the screen for use after the sign-in.
void QVAppDelegate::popLoginViewNotInitDataWhenLogin(bool notInitData)
{
    platform::ImClient::instance().asyncLogoff(true, {});
    if (!m_window || !m_window->rootViewController())
        return;
    // Two routes asking at once (a refused tab while a silent sign-in fails) get one sign-in screen.
    if (isPresentingLogin())
        return;
    auto *login = new QVLoginViewController();
    login->setNotInitDataWhenLogin(notInitData);
    auto *navigation = new ZRMyMainNavigationController(login);
    m_window->rootViewController()->presentViewController(navigation, true);
}

// Puts the registration screen over the root in its own navigation controller. Unlike
// popLoginView(), it leaves the IM session alone.
void QVAppDelegate::popRegisterView()
{
    if (!m_window || !m_window->rootViewController())
        return;
    auto *registration = new QVRegisterViewController();
    registration->setIsModalView(true);
    auto *navigation = new ZRMyMainNavigationController(registration);
    m_window->rootViewController()->presentViewController(navigation, true);
}

// ----- Sign-out

void QVAppDelegate::exitLoginRequest()
{
    // A repeated sign-out replaces the request still running. Neither outcome is acted on: the
    // local sign-out goes ahead without waiting for the server.
    if (m_exitHttpClient)
        m_exitHttpClient->cancelHTTPRequest();
    m_exitHttpClient = std::make_unique<HSHttpClient>();
    m_exitHttpClient->httpResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(QStringLiteral("auth")), QStringLiteral("DELETE"), {},
        [](const QVariant &) {}, [](const platform::HttpError &) {});
}

void QVAppDelegate::logout()
{
    // The request carries the session cookie read now, so it goes before the session is cleared.
    exitLoginRequest();
    // Cleared before the frame is rebuilt, so the new tab screens are created for a signed-out
    // user and not from the old session.
    QVSignOut::clearSession();
    if (m_window)
        buildFrame();
}

// The order matters: logout() replaces the root screen, and a sign-in screen presented before that
// would sit on the root being replaced.
void QVAppDelegate::logoutAndPopLoginView()
{
    logout();
    popLoginView();
}

// ----- Calls

void QVAppDelegate::callOutWithChatter(const platform::Notification &notification)
{
    // The notification's object says whom to call and is passed on untouched. The router is
    // missing until launch creates it, hence the check here and in the two handlers below.
    if (m_callRouter)
        m_callRouter->callOutWithChatter(notification.object);
}

void QVAppDelegate::callControllerClose(const platform::Notification &)
{
    if (m_callRouter)
        m_callRouter->callControllerClose();
}

void QVAppDelegate::callSessionStatusChanged(const platform::ImCallSession &callSession, int reason,
                                             const platform::ImErrorOpt &error)
{
    if (m_callRouter)
        m_callRouter->callSessionStatusChanged(callSession, reason, error);
}

// ----- New messages and the unread total

void QVAppDelegate::didUpdateConversationList(const QList<platform::ImConversation> &)
{
    // This and the next two events lead to the same recount. The lists they bring are not used:
    // the total is worked out afresh instead of adjusted by what arrived.
    if (m_imAlerts)
        m_imAlerts->setupUnreadMessageCount();
}

void QVAppDelegate::didUnreadMessagesCountChanged()
{
    if (m_imAlerts)
        m_imAlerts->setupUnreadMessageCount();
}

void QVAppDelegate::didFinishedReceiveOfflineMessages(const QList<platform::ImMessage> &)
{
    if (m_imAlerts)
        m_imAlerts->setupUnreadMessageCount();
}

void QVAppDelegate::didReceiveMessage(const platform::ImMessage &message)
{
    // A single new message goes to the alerts whole, as they need its content and not just a new
    // total.
    if (m_imAlerts)
        m_imAlerts->didReceiveMessage(message);
}
