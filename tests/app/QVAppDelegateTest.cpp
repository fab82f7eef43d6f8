// The application delegate on its own: the launch's order and first-run defaults, the tab gate with
// its marks, the system notice, the silent sign-ins, the crash-report offer and the life cycle.
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVAddNewStudentViewController.h"
#include "account/QVLoginViewController.h"
#include "account/QVRegisterViewController.h"
#include "account/QVUserCenterViewController.h"
#include "account/QVWelcomeViewController.h"
#include "app/QVAppDelegate.h"
#include "app/QVAppWiring.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/QVCrashReport.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVSession.h"
#include "core/QVSignOut.h"
#include "core/QVUserTool.h"
#include "core/QVsystemAuthTool.h"
#include "core/account/QVLoginTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/LocalPushService.h"
#include "platform/services/LocalShareKit.h"
#include "platform/services/MemoryPasswordStore.h"
#include "platform/services/RecordingAnalytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "school/QVMySchoolViewController.h"
#include "support/CasePrinters.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVAppNavigation.h"
#include "widgets/QVPlaceholderView.h"
#include "widgets/ZRMyMainNavigationController.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::AlertView;
using platform::ui::NavigationController;
using platform::ui::ViewController;
using scenario_cases::PrintTo;

using support::defaults;

class QVAppDelegateTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        // Seen already, so the pages do not cover what a test looks at.
        defaults().setString(QStringLiteral("1.0.0"),
                             QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
    }
    void TearDown() override
    {
        closeAlerts();
        AppDelegateFixture::TearDown();
    }

    void relaunch(const QVariantMap &options = {})
    {
        closeAlerts();
        m_delegate.reset();
        support::pumpEvents();
        launch(options);
    }
    static void closeAlerts()
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        support::pumpEvents();
    }
    // A signed-in session of the seed account, as a sign-in leaves it (session, identity, password).
    void storeSession(const QString &phone, int userType, qint64 schoolId)
    {
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(phone, userType, schoolId));
    }
    bool signInScreenShown() const { return shownSignInScreen() != nullptr; }
    // The parent 13800000002 at school 101, signed in again silently by the launch and done with it.
    void launchSignedInParent()
    {
        storeSession("13800000002", QVUserTool::kUserTypeParent, 101);
        launch();
        QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/parents") == 1);
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
    }
    QStringList alertTexts() const
    {
        QStringList texts;
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            texts << alert->title() + "|" + alert->message();
        return texts;
    }
    // What a crash of the last run leaves: its report to offer and a response cache with a file.
    // Returns the cached file's path.
    QString plantCrashReport()
    {
        const QString cache = platform::AppHome::documentsPath() + "/" + QVCacheNames::kCacheFolderName;
        EXPECT_TRUE(QDir().mkpath(cache));
        QFile cached(cache + "/5_get_class_homework_1");
        EXPECT_TRUE(cached.open(QIODevice::WriteOnly));
        cached.close();
        defaults().setBool(true, QVDefaultsKeys::kFindLastExceptionKey);
        defaults().setString(QVCrashReport::mailLinkWithName("std::runtime_error", "boom", {"frame 1"}),
                             QVDefaultsKeys::kLastExceptionInfoKey);
        return cached.fileName();
    }
};

// The launch starts every outside service with its settings and takes its place as listener: a
// service left out or set up with the wrong values fails here (no analytics, no pushes of any
// kind, a share target missing, chats never reaching the delegate). The first run also writes its
// defaults, the cache folder and both reminder switches of user 0.
TEST_F(QVAppDelegateTest, LaunchStartsTheServicesAndWritesFirstRunDefaults)
{
    defaults().removeObjectForKey(QVDefaultsKeys::kWelcomeVersionKey);
    launch();
    EXPECT_TRUE(m_analytics->isStarted());
    EXPECT_EQ(m_analytics->appVersion(), "1.0.0");
    EXPECT_FALSE(m_analytics->isCrashReportEnabled());
    EXPECT_EQ(m_analytics->onlineConfigRequests(), 1);
    EXPECT_EQ(m_push->registeredKinds(), 7);
    EXPECT_TRUE(m_push->isSetUp());
    EXPECT_EQ(m_share->connectorNames(), (QStringList{"wechat_session", "wechat_favorite", "wechat_timeline",
                                                      "sina_weibo", "sms", "mail", "copy"}));
    EXPECT_TRUE(m_im->isRegistered());
    EXPECT_GE(m_im->chatListenerCount(), 2); // the IM glue and the delegate
    EXPECT_EQ(m_im->callListenerCount(), 1);

    EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kAppIsNotFirstUsedKey), 1);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
    EXPECT_TRUE(QDir(platform::AppHome::documentsPath() + "/" + QVCacheNames::kCacheFolderName).exists());
    EXPECT_TRUE(defaults().boolForKey("playNewMessageSound0"));
    EXPECT_TRUE(defaults().boolForKey("playVibration0"));
    EXPECT_EQ(m_delegate->tabViewController()->items().size(), 4);
    EXPECT_EQ(m_analytics->eventNames(), QStringList{"tab_0"});
    EXPECT_NE(m_delegate->guidenIterface(), nullptr);

    // A switch turned off stays off at the next start; the pages seen once stay away.
    m_delegate->guidenIterface()->skipButtonPressed();
    defaults().setBool(false, "playVibration0");
    relaunch();
    EXPECT_FALSE(defaults().boolForKey("playVibration0"));
    EXPECT_EQ(m_delegate->guidenIterface(), nullptr);
}

// One step of the start-up told by what it leaves behind, for the steps that call no outside service.
struct StepTrace
{
    const char *step;
    std::function<bool()> left;
};

QStringList &journalEntries()
{
    static QStringList entries;
    return entries;
}

// Notes in the journal when the traces of the start-up steps appear. It looks at every journal entry
// of a service double and at every event Qt delivers while it lives (building the window and the
// screens sends many), so a step is noted at the first of those moments after it ran. Steps whose
// traces appear between the same two moments share one entry, joined by " + ": nothing outside the
// delegate can tell their order. Traces already there when it starts are never noted.
class StartUpTraces : public QObject
{
public:
    explicit StartUpTraces(QList<StepTrace> traces) : m_traces(std::move(traces))
    {
        for (const StepTrace &trace : m_traces)
            m_seen << trace.left();
        s_active = this;
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~StartUpTraces() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        s_active = nullptr;
    }
    static StartUpTraces *active() { return s_active; }

    void look()
    {
        if (m_looking)
            return;
        m_looking = true;
        QStringList appeared;
        for (qsizetype i = 0; i < m_traces.size(); ++i) {
            if (!m_seen[i] && m_traces[i].left()) {
                m_seen[i] = true;
                appeared << QString::fromLatin1(m_traces[i].step);
            }
        }
        if (!appeared.isEmpty())
            journalEntries() << appeared.join(QStringLiteral(" + "));
        m_looking = false;
    }

protected:
    bool eventFilter(QObject *, QEvent *) override
    {
        look();
        return false;
    }

private:
    inline static StartUpTraces *s_active = nullptr;
    QList<StepTrace> m_traces;
    QList<bool> m_seen;
    bool m_looking = false;
};

// Service doubles that write each start-up call into one journal, to show the calls' order. Each
// entry first takes the traces of the steps that ran before the call, while StartUpTraces looks.
QStringList &journal()
{
    if (StartUpTraces *traces = StartUpTraces::active())
        traces->look();
    return journalEntries();
}

class JournalImClient : public platform::LocalImClient
{
public:
    platform::ImErrorOpt registerWithAppKey(const QString &appKey, const QString &apnsCertName,
                                            const Options &options) override
    {
        journal() << "im register";
        return LocalImClient::registerWithAppKey(appKey, apnsCertName, options);
    }
    void addChatListener(platform::ImChatListener *listener) override
    {
        journal() << "im chat listener";
        LocalImClient::addChatListener(listener);
    }
    void addCallListener(platform::ImCallListener *listener) override
    {
        journal() << "im call listener";
        LocalImClient::addCallListener(listener);
    }
};

class JournalAnalytics : public platform::RecordingAnalytics
{
public:
    void startWithAppKey(const QString &appKey, const QString &appVersion, int reportPolicy,
                         const QString &channel) override
    {
        journal() << "analytics start";
        RecordingAnalytics::startWithAppKey(appKey, appVersion, reportPolicy, channel);
    }
};

class JournalPush : public platform::LocalPushService
{
public:
    void registerForRemoteNotificationTypes(int kinds, const QVariantList &categories) override
    {
        journal() << QStringLiteral("push kinds %1").arg(kinds);
        LocalPushService::registerForRemoteNotificationTypes(kinds, categories);
    }
    void setupWithOptions(const QVariantMap &launchOptions) override
    {
        journal() << "push setup";
        LocalPushService::setupWithOptions(launchOptions);
    }
};

class JournalShareKit : public platform::LocalShareKit
{
public:
    void registerApp(const QString &appKey) override
    {
        journal() << "share register";
        LocalShareKit::registerApp(appKey);
    }
};

// The outside services start in their order: instant messaging with its listeners first (the IM
// glue's own chat listener, then the delegate's chat and call listeners), then analytics, push
// kinds and set-up, then the sharing kit.
TEST_F(QVAppDelegateTest, ServicesStartInOrder)
{
    journal().clear();
    platform::ImClient::setInstance(std::make_unique<JournalImClient>());
    platform::Analytics::setInstance(std::make_unique<JournalAnalytics>());
    platform::PushService::setInstance(std::make_unique<JournalPush>());
    platform::ShareKit::setInstance(std::make_unique<JournalShareKit>());
    launch();
    EXPECT_EQ(journal(),
              (QStringList{"im register", "im chat listener", "im chat listener", "im call listener",
                           "analytics start", "push kinds 7", "push setup", "share register"}));
    m_delegate.reset();
}

// Notes the silent sign-in: its first move is to read the remembered password.
class JournalPasswordStore : public platform::MemoryPasswordStore
{
public:
    void readPassword(const QString &account, ReadCompletion completion) override
    {
        journal() << "silent sign-in";
        MemoryPasswordStore::readPassword(account, std::move(completion));
    }
};

QStringList alertTitles()
{
    QStringList titles;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        titles << alert->title();
    return titles;
}

// What each start-up step without an outside service leaves behind, seen from outside the delegate.
QList<StepTrace> startUpTraces()
{
    const auto observed = [](const char *name) {
        return platform::NotificationCenter::defaultCenter().observerCount(QString::fromLatin1(name)) > 0;
    };
    const auto delegate = [] { return QVAppDelegate::sharedDelegate(); };
    return {
        {"crash report offered",
         [] { return alertTitles().contains(QString::fromUtf8(QVCrashReport::kOfferTitle)); }},
        {"crash handler", [] { return std::get_terminate() == &UncaughtExceptionHandler; }},
        {"IM glue observes its sign-in",
         [=] { return observed(QVNotificationNames::kLoginChatWhenLoginNotification); }},
        {"call observers",
         [=] {
             return observed(QVNotificationNames::kCallOutWithChatterNotification) &&
                    observed(QVNotificationNames::kCallControllerCloseNotification);
         }},
        {"first-run defaults",
         [] {
             return defaults().integerForKey(QVDefaultsKeys::kAppIsNotFirstUsedKey) == 1 &&
                    QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut;
         }},
        {"cache folder",
         [] {
             return QFileInfo::exists(platform::AppHome::documentsPath() + "/" +
                                      QVCacheNames::kCacheFolderName);
         }},
        {"appearance", [] { return platform::ui::Appearance::tintColor() == QColor(32, 194, 219); }},
        {"window", [=] { return delegate() && delegate()->window(); }},
        {"frame",
         [=] {
             platform::ui::Window *window = delegate() ? delegate()->window() : nullptr;
             auto *root =
                 window ? qobject_cast<NavigationController *>(window->rootViewController()) : nullptr;
             return root && !root->viewControllers().isEmpty() &&
                    root->viewControllers().first() == delegate()->tabViewController() &&
                    window->isKeyWindow() && window->isVisible();
         }},
        {"tab 0 reported",
         [] {
             auto *analytics = dynamic_cast<platform::RecordingAnalytics *>(&platform::Analytics::instance());
             return analytics && analytics->eventNames().contains("tab_0");
         }},
        {"welcome pages",
         [=] {
             return delegate() && delegate()->guidenIterface() && delegate()->guidenIterface()->isShowing();
         }},
        {"system notice asked", [=] { return delegate() && delegate()->checkHttpClient(); }},
        {"reminder switches",
         [] {
             const qint64 user = QVUserTool::currentUserId();
             return defaults().hasKey(QStringLiteral("playNewMessageSound%1").arg(user)) &&
                    defaults().hasKey(QStringLiteral("playVibration%1").arg(user));
         }},
    };
}

struct StartUpCase
{
    const char *scenario;
    bool crashedLastRun;
    bool signedIn; // a parent's stored session and a new version; otherwise the very first start
    QStringList steps;
};

class QVAppDelegateStartUp : public QVAppDelegateTest, public ::testing::WithParamInterface<StartUpCase>
{
};

// The whole start-up in its order: the crash of the last run is offered before the handler for this
// run is installed, the outside services start, then the first-run defaults, the cache folder, the
// look, the window with its frame and tabs, the welcome pages over them, the notice check, the silent
// sign-in and the reminder switches last. Any step moved out of its place changes the journal: for
// instance first-run defaults written after the pages (a first start would hide the sign-in buttons
// from a signed-out user), or the notice asked before the pages are laid. Both starts are needed:
// only a first start writes its defaults, only a signed-in one signs in. What this cannot see: the
// order among the defaults, the folder and the look (nothing happens between them that a test can
// watch), nor the offer before the handler (the offer waits for the window, so nothing is seen
// between them), the status-bar style (the window's default already) and the empty reload marks.
TEST_P(QVAppDelegateStartUp, StepsRunInTheirOrder)
{
    const StartUpCase &c = GetParam();
    journal().clear();
    platform::ImClient::setInstance(std::make_unique<JournalImClient>());
    platform::Analytics::setInstance(std::make_unique<JournalAnalytics>());
    platform::PushService::setInstance(std::make_unique<JournalPush>());
    platform::ShareKit::setInstance(std::make_unique<JournalShareKit>());
    platform::RememberedPasswordStore::setInstance(std::make_unique<JournalPasswordStore>());
    if (c.signedIn) {
        storeSession("13800000002", QVUserTool::kUserTypeParent, 101);
        // The user's switches are the start's to make (the sign-in of this build makes them too).
        defaults().removeObjectForKey("playNewMessageSound3001");
        defaults().removeObjectForKey("playVibration3001");
        defaults().setString(QStringLiteral("0.9.0"),
                             QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
    } else {
        defaults().removeObjectForKey(QVDefaultsKeys::kWelcomeVersionKey);
    }
    if (c.crashedLastRun)
        plantCrashReport();
    // The process keeps the handler and the look of earlier launches: start without them.
    const std::terminate_handler handler = std::set_terminate(nullptr);
    const QColor tint = platform::ui::Appearance::tintColor();
    platform::ui::Appearance::setTintColor(Qt::black);
    {
        StartUpTraces traces(startUpTraces());
        launch();
        traces.look();
    }
    std::set_terminate(handler);
    platform::ui::Appearance::setTintColor(tint);
    EXPECT_EQ(journal(), c.steps) << journal().join(" | ").toStdString();

    // The notice request reaches the server, and the sign-in's for a stored user only.
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/halt/get") == 1);
    if (c.signedIn) {
        QINDRA_PUMP_UNTIL(defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey));
    }
    EXPECT_EQ(requestCount("GET", "brell_spring/rest/auth"), c.signedIn ? 1 : 0);
    m_delegate.reset();
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, QVAppDelegateStartUp,
    ::testing::Values(
        StartUpCase{"first start",
                    false,
                    false,
                    {"crash handler", "im register", "im chat listener", "IM glue observes its sign-in",
                     "im chat listener", "im call listener", "call observers", "analytics start",
                     "push kinds 7", "push setup", "share register",
                     "first-run defaults + cache folder + appearance", "window", "frame", "tab 0 reported",
                     "welcome pages", "system notice asked", "reminder switches"}},
        StartUpCase{"signed-in start after a crash and a version change",
                    true,
                    true,
                    {"crash report offered + crash handler", "im register", "im chat listener",
                     "IM glue observes its sign-in", "im chat listener", "im call listener", "call observers",
                     "analytics start", "push kinds 7", "push setup", "share register", "appearance",
                     "window", "frame", "tab 0 reported", "welcome pages", "system notice asked",
                     "silent sign-in", "reminder switches"}}));

struct GateCase
{
    const char *scenario;
    int userType;
    bool withClasses;
    int index;
    bool allowed;
    bool signInShown;
    QString alert; // "title|message" of the alert shown, or empty
};

void PrintTo(const GateCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class QVAppDelegateGate : public QVAppDelegateTest, public ::testing::WithParamInterface<GateCase>
{
};

// Who may open which tab, and what is shown instead. A gate that let a signed-out user into the
// school tab would show an empty page without the way to sign in; one that let a teacher without
// classes into the class tab would show a class that does not exist.
TEST_P(QVAppDelegateGate, AllowsOrRedirects)
{
    const GateCase &c = GetParam();
    launch();
    defaults().setInteger(c.userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults().setObject(c.withClasses ? QVariantList{QVariantMap{{"id", 1011}, {"name", "一年级1班"}}}
                                       : QVariantList(),
                         QVDefaultsKeys::kCurrentClassInfoKey);
    ZRTabViewController *tabs = m_delegate->tabViewController();
    m_delegate->setTabSelectAtIndex(c.index);
    EXPECT_EQ(tabs->selectedIndex(), c.allowed ? c.index : 0);
    EXPECT_EQ(signInScreenShown(), c.signInShown);
    EXPECT_EQ(alertTexts(), c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
    EXPECT_EQ(m_analytics->eventNames().last(), QStringLiteral("tab_%1").arg(c.allowed ? c.index : 0));
}

INSTANTIATE_TEST_SUITE_P(
    Gate, QVAppDelegateGate,
    ::testing::Values(
        GateCase{"signed out, region", QVUserTool::kUserTypeSignedOut, false, 0, true, false, ""},
        GateCase{"signed out, school", QVUserTool::kUserTypeSignedOut, false, 1, false, true, ""},
        GateCase{"signed out, class", QVUserTool::kUserTypeSignedOut, false, 2, false, true, ""},
        GateCase{"signed out, me", QVUserTool::kUserTypeSignedOut, false, 3, true, false, ""},
        GateCase{"teacher with classes, class", QVUserTool::kUserTypeTeacher, true, 2, true, false, ""},
        GateCase{"teacher without classes, school", QVUserTool::kUserTypeTeacher, false, 1, true, false, ""},
        GateCase{"teacher without classes, class", QVUserTool::kUserTypeTeacher, false, 2, false, false,
                 "|找不到您的任教科目，请联系学校管理员重新设置"},
        GateCase{"parent, class", QVUserTool::kUserTypeParent, false, 2, true, false, ""},
        GateCase{"no school role, school", QVUserTool::kUserTypeNoSchoolRole, false, 1, false, false,
                 "|您还没有添加子女，无法访问学校和班级模块，现在就去添加？"},
        GateCase{"no school role, me", QVUserTool::kUserTypeNoSchoolRole, false, 3, true, false, ""},
        GateCase{"unknown user type, class", 7, true, 2, false, true, ""}));

// Accepting the add-child offer opens its screen over the frame; declining leaves all as it was.
TEST_F(QVAppDelegateTest, AddChildOfferOpensItsScreenOnlyWhenAccepted)
{
    launch();
    defaults().setInteger(QVUserTool::kUserTypeNoSchoolRole, QVDefaultsKeys::kCurrentUserTypeKey);
    NavigationController *root = m_delegate->tabViewController()->navigationController();
    m_delegate->setTabSelectAtIndex(2);
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    EXPECT_EQ(root->viewControllers().size(), 1);
    m_delegate->setTabSelectAtIndex(2);
    AlertView::visibleAlerts().first()->clickButtonAtIndex(1);
    ASSERT_EQ(root->viewControllers().size(), 2);
    auto *screen = qobject_cast<QVAddNewStudentViewController *>(root->topViewController());
    ASSERT_NE(screen, nullptr);
    screen->loadViewIfNeeded();
    EXPECT_EQ(screen->naviBar()->title(), "添加子女");
    EXPECT_TRUE(bool(screen->didSuccessPost()));
    EXPECT_EQ(m_delegate->tabViewController()->selectedIndex(), 0);
}

// A tab marked for reload (after an identity switch) rebuilds at its next selection, once however
// often it was marked; a gate that kept the mark would rebuild at every visit, one that ignored it
// would show the previous identity's class.
TEST_F(QVAppDelegateTest, ReloadMarkRebuildsTheClassTabOnce)
{
    storeSession("13800000001", QVUserTool::kUserTypeTeacher, 101);
    launch();
    QINDRA_PUMP_UNTIL(m_delegate->tabViewController()->selectedIndex() == 2);
    auto *classTab =
        qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
    ASSERT_NE(classTab, nullptr);
    EXPECT_EQ(classTab->navTitleButton()->title(platform::ui::Control::StateNormal), "一年级(1)班");

    const auto storeClass = [](const QString &name) {
        defaults().setObject(QVariantList{QVariantMap{{"id", 9}, {"name", name}}},
                             QVDefaultsKeys::kCurrentClassInfoKey);
    };
    storeClass("三年级2班");
    m_delegate->addRefreshIndex(2);
    m_delegate->addRefreshIndex(2);
    m_delegate->setTabSelectAtIndex(0);
    m_delegate->setTabSelectAtIndex(2);
    EXPECT_EQ(classTab->navTitleButton()->title(platform::ui::Control::StateNormal), "三年级2班");
    EXPECT_TRUE(m_delegate->refreshItemIndexs().isEmpty());

    storeClass("五年级1班");
    m_delegate->setTabSelectAtIndex(0);
    m_delegate->setTabSelectAtIndex(2);
    EXPECT_EQ(classTab->navTitleButton()->title(platform::ui::Control::StateNormal), "三年级2班");
}

struct MarkCase
{
    const char *scenario;
    QList<int> marks; // added before the tab is selected again
    int tab;
    bool rebuilds;
    std::vector<int> marksLeft;
};

class QVAppDelegateMarks : public QVAppDelegateTest, public ::testing::WithParamInterface<MarkCase>
{
protected:
    // Changes the name the page of `tab` shows ("me": the user's, school: the school's) behind its
    // back, as an identity switch does; only a rebuild of the page shows the new one.
    static void renameShownOnTab(int tab, const QString &name)
    {
        const QString key =
            tab == 3 ? QVDefaultsKeys::kCurrentTeacherInfoKey : QVDefaultsKeys::kCurrentSchoolInfoKey;
        QVariantMap record = defaults().dictionaryForKey(key);
        record.insert("name", name);
        defaults().setObject(record, key);
    }
    // The delegate's marks, compared as a standard vector: Qt 6.4 compares an emptied QList<int> with
    // an unallocated one by memcmp from a null pointer, which is undefined.
    std::vector<int> marksLeft() const
    {
        const QList<int> marks = m_delegate->refreshItemIndexs();
        return {marks.begin(), marks.end()};
    }
    static QString shownOn(ViewController *screen)
    {
        if (auto *me = qobject_cast<QVUserCenterViewController *>(screen))
            return me->naviBar()->titleLabel()->text();
        if (auto *school = qobject_cast<QVMySchoolViewController *>(screen))
            return school->schoolNameLabel()->text();
        return {};
    }
};

// The marks of the other tabs: the "me" tab rebuilds at its next selection, once however often it
// was marked, and leaves the class tab's mark for the class tab; the school tab has no page to
// rebuild and takes no mark, neither its own nor another's. A gate that kept the "me" mark would
// rebuild the page at every visit, one that ignored it would show the previous identity's name, one
// that cleared every mark on any visit would leave the class tab showing the previous class.
TEST_P(QVAppDelegateMarks, RebuildOnceAndLeaveOtherMarks)
{
    const MarkCase &c = GetParam();
    storeSession("13800000001", QVUserTool::kUserTypeTeacher, 101);
    launch();
    QINDRA_PUMP_UNTIL(m_delegate->tabViewController()->selectedIndex() == 2 &&
                      defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey));
    m_delegate->setTabSelectAtIndex(c.tab);
    ViewController *screen = m_delegate->tabViewController()->currentViewController();
    const QString before = shownOn(screen);
    ASSERT_FALSE(before.isEmpty());

    m_delegate->setTabSelectAtIndex(0);
    renameShownOnTab(c.tab, "新名字");
    for (int mark : c.marks)
        m_delegate->addRefreshIndex(mark);
    m_delegate->setTabSelectAtIndex(c.tab);
    ASSERT_EQ(m_delegate->tabViewController()->selectedIndex(), c.tab);
    EXPECT_EQ(shownOn(screen), c.rebuilds ? "新名字" : before);
    EXPECT_EQ(marksLeft(), c.marksLeft);

    // The next visit rebuilds nothing.
    const QString shown = shownOn(screen);
    m_delegate->setTabSelectAtIndex(0);
    renameShownOnTab(c.tab, "又一个名字");
    m_delegate->setTabSelectAtIndex(c.tab);
    EXPECT_EQ(shownOn(screen), shown);
    EXPECT_EQ(marksLeft(), c.marksLeft);
}

INSTANTIATE_TEST_SUITE_P(Marks, QVAppDelegateMarks,
                         ::testing::Values(MarkCase{"me tab marked twice", {3, 3}, 3, true, {}},
                                           MarkCase{"me tab beside a class tab mark", {2, 3}, 3, true, {2}},
                                           MarkCase{"school tab", {1, 2, 3}, 1, false, {1, 2, 3}}));

// The system notice shows once per notice and day: again on a later day, never when not in force.
TEST_F(QVAppDelegateTest, SystemNoticeOncePerDay)
{
    simServer().setSystemNotice(12, "今晚系统维护");
    launch();
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());
    EXPECT_EQ(alertTexts(), QStringList{"系统公告|今晚系统维护"});
    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kSystemCheckValueKey), "12_2026-03-15");

    relaunch();
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/halt/get") == 2);
    support::pumpEvents();
    EXPECT_TRUE(alertTexts().isEmpty());

    advance(24 * 3600 * 1000);
    relaunch();
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());
    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kSystemCheckValueKey), "12_2026-03-16");

    simServer().clearSystemNotice();
    advance(24 * 3600 * 1000);
    relaunch();
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/halt/get") == 4);
    support::pumpEvents();
    EXPECT_TRUE(alertTexts().isEmpty());
}

// A start by a tapped notification leaves the sign-in to the notification's own route; a plain
// start signs the stored user in again without any screen.
TEST_F(QVAppDelegateTest, SilentSignInUnlessLaunchedByANotification)
{
    storeSession("13800000002", QVUserTool::kUserTypeParent, 101);
    launch({{platform::PushService::kLaunchRemoteNotificationKey,
             QVariantMap{{"module", "notice"}, {"id", 5}}}});
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/halt/get") == 1);
    support::pumpEvents();
    EXPECT_EQ(requestCount("GET", "brell_spring/rest/auth"), 0);

    relaunch();
    QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/parents") == 1);
    QINDRA_PUMP_UNTIL(defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey));
    EXPECT_EQ(presented(), nullptr);
}

struct WelcomeCase
{
    const char *scenario;
    bool signedIn; // a parent's stored session; otherwise signed out since an earlier start
    const char *seenVersion;
    bool pagesShown;
    bool accountButtons;
};

class QVAppDelegateWelcome : public QVAppDelegateTest, public ::testing::WithParamInterface<WelcomeCase>
{
};

// The welcome pages at a start that is not the first (the first is in AppStartupTest): a new version
// shows them to everyone, with the sign-in and register buttons only for a signed-out user, and the
// silent sign-in of a signed-in user runs underneath and leaves them up. Would catch pages kept from
// a signed-in user, buttons offering a second account to one, a sign-in held back while the pages
// show, or a sign-in answer that takes the pages away.
TEST_P(QVAppDelegateWelcome, PagesAtAStartAfterAVersionChange)
{
    const WelcomeCase &c = GetParam();
    if (c.signedIn) {
        storeSession("13800000002", QVUserTool::kUserTypeParent, 101);
    } else {
        defaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
    }
    defaults().setString(QString::fromLatin1(c.seenVersion), QVDefaultsKeys::kWelcomeVersionKey);
    const int drawnAhead = platform::ui::Image::preparedDrawingsTaken();
    launch();
    const QPointer<QVWelcomeViewController> pages = m_delegate->guidenIterface();
    EXPECT_EQ(pages && pages->isShowing(), c.pagesShown);
    if (pages) {
        EXPECT_EQ(!pages->funcView()->isHidden(), c.accountButtons);
        EXPECT_FALSE(pages->pictureView(0)->image().isNull());
    }
    // The first page's picture was drawn on a worker thread while the start ran its steps.
    EXPECT_EQ(platform::ui::Image::preparedDrawingsTaken() - drawnAhead, c.pagesShown ? 1 : 0);

    if (c.signedIn) {
        QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/parents") == 1);
        QINDRA_PUMP_UNTIL(defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey));
    } else {
        QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/halt/get") == 1);
        support::pumpEvents();
        EXPECT_EQ(requestCount("", "brell_spring/rest/auth"), 0);
    }
    EXPECT_EQ(pages && pages->isShowing(), c.pagesShown);
    EXPECT_EQ(presented(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Welcome, QVAppDelegateWelcome,
    ::testing::Values(WelcomeCase{"new version, signed-in parent", true, "0.9.0", true, false},
                      WelcomeCase{"new version, signed out", false, "0.9.0", true, true},
                      WelcomeCase{"version seen, signed-in parent", true, "1.0.0", false, false}));

// The register button of the welcome pages: the pages go, and the registration screen comes up over
// the frame as the root of its own navigation stack, marked modal, so that its back button closes it.
// Would catch the screen pushed on the frame's own stack instead, or presented without the modal
// mark: its back button would then try to pop the only screen of its stack, and the user could never
// leave it.
TEST_F(QVAppDelegateTest, RegisterFromTheWelcomePagesIsModalAndBackClosesIt)
{
    defaults().removeObjectForKey(QVDefaultsKeys::kWelcomeVersionKey);
    launch();
    QVWelcomeViewController *pages = m_delegate->guidenIterface();
    ASSERT_NE(pages, nullptr);
    NavigationController *frame = m_delegate->tabViewController()->navigationController();
    pages->registerButton()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_FALSE(pages->isShowing());

    auto *navigation = qobject_cast<ZRMyMainNavigationController *>(presented());
    ASSERT_NE(navigation, nullptr);
    ASSERT_EQ(navigation->viewControllers().size(), 1);
    auto *registration = qobject_cast<QVRegisterViewController *>(navigation->viewControllers().first());
    ASSERT_NE(registration, nullptr);
    EXPECT_TRUE(registration->isModalView());
    EXPECT_EQ(frame->viewControllers().size(), 1);

    registration->loadViewIfNeeded();
    EXPECT_EQ(registration->naviBar()->title(), "注册");
    registration->naviBar()->backButton()->sendActions(platform::ui::Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(presented() == nullptr);
    EXPECT_EQ(m_delegate->tabViewController()->selectedIndex(), 0);
}

// A silent sign-in the server refuses ends on the sign-in screen; the remembered number fills it.
TEST_F(QVAppDelegateTest, RefusedSilentSignInPresentsTheSignInScreen)
{
    storeSession("13800000002", QVUserTool::kUserTypeParent, 101);
    sim::SimFault refuse;
    refuse.method = "GET";
    refuse.path = "brell_spring/rest/auth";
    refuse.status = 401;
    sim().addFault(refuse);
    launch();
    QINDRA_PUMP_UNTIL(signInScreenShown());
    EXPECT_FALSE(shownSignInScreen()->notInitDataWhenLogin());
}

// A signed-out user who taps something that needs an account gets the sign-in screen, marked not to
// load the start data (the screen underneath stays); a signed-in user is let through. Would catch a
// prompt that answers "signed out" but shows nothing because the app never wired it to the screen.
TEST_F(QVAppDelegateTest, SignInPromptPresentsTheSignInScreenToSignedOutUsers)
{
    launchSignedInParent();
    EXPECT_FALSE(QVUserTool::userIsNotLoginAndToLoginView());
    EXPECT_EQ(presented(), nullptr);

    m_delegate->logout();
    ASSERT_EQ(presented(), nullptr);
    EXPECT_TRUE(QVUserTool::userIsNotLoginAndToLoginView());
    ASSERT_TRUE(signInScreenShown());
    auto *navigation = qobject_cast<NavigationController *>(presented());
    EXPECT_TRUE(shownSignInScreen()->notInitDataWhenLogin());
    // Asking again while the screen is up does not stack a second one.
    EXPECT_TRUE(QVUserTool::userIsNotLoginAndToLoginView());
    EXPECT_EQ(qobject_cast<NavigationController *>(presented()), navigation);
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

// Screens reach the sign-in and the tabs through the installed navigation, which is the living
// delegate. Once the delegate is gone none is installed, so what a screen does afterwards (the answer
// of an alert left open) calls nothing rather than a destroyed delegate.
TEST_F(QVAppDelegateTest, ScreensReachTheLivingDelegateOnly)
{
    launchSignedInParent();
    ASSERT_EQ(QVAppNavigation::installed(), m_delegate.get());
    QVAppNavigation::installed()->popLoginView();
    EXPECT_TRUE(signInScreenShown());

    m_delegate.reset();
    support::pumpEvents();
    EXPECT_EQ(QVAppNavigation::installed(), nullptr);
}

struct SignInScreenCase
{
    const char *scenario;
    bool notInitData;
};

class QVAppDelegateSignInScreen : public QVAppDelegateTest,
                                  public ::testing::WithParamInterface<SignInScreenCase>
{
};

// The sign-in screen asked for on its own, not by a sign-out (a refused tab, the welcome pages, a
// prompt, a failed silent sign-in): the device leaves the IM service with its push token unbound,
// and the session stays for the next sign-in to replace. Left signed in, the previous user's chats
// and pushes would keep reaching a device that shows the sign-in screen, and whoever signs in next;
// a sign-out in its place would drop the session of a user who only dismisses the screen.
TEST_P(QVAppDelegateSignInScreen, SignsTheImServiceOffWithoutSigningOut)
{
    const SignInScreenCase &c = GetParam();
    launchSignedInParent();
    m_im->applicationDidRegisterForRemoteNotifications("device-token");
    ASSERT_TRUE(m_im->isDeviceTokenBound());
    const quint64 signOuts = QVSignOut::signOutCount();
    const QString session = defaults().stringForKey(QVDefaultsKeys::kRsessionidKey);

    if (c.notInitData)
        m_delegate->popLoginViewNotInitDataWhenLogin(true);
    else
        m_delegate->popLoginView();
    ASSERT_TRUE(signInScreenShown());
    EXPECT_EQ(shownSignInScreen()->notInitDataWhenLogin(), c.notInitData);
    QINDRA_PUMP_UNTIL(!m_im->isLoggedIn());
    EXPECT_FALSE(m_im->isDeviceTokenBound());
    EXPECT_EQ(QVSignOut::signOutCount(), signOuts);
    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kRsessionidKey), session);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeParent);
}

INSTANTIATE_TEST_SUITE_P(SignInScreen, QVAppDelegateSignInScreen,
                         ::testing::Values(SignInScreenCase{"plain", false},
                                           SignInScreenCase{"without the start load", true}));

// A request refused for its session starts one silent sign-in through the delegate, with the
// indicator and without reloading the tabs; when it ends the REST client may ask again.
TEST_F(QVAppDelegateTest, AuthenticationFailureSignsInAgainOnce)
{
    launchSignedInParent();
    sim::SimFault expired = support::answerWith("", "brell_spring/rest/userMenu", 401, "");
    expired.times = 2;
    sim().addFault(expired);
    bool failed = false;
    HSHttpClient first;
    HSHttpClient second;
    first.httpResqustSessionWithUrlString("rest/userMenu", "GET", {}, {},
                                          [&](const auto &) { failed = true; });
    second.httpResqustSessionWithUrlString("rest/userMenu", "GET", {}, {}, [&](const auto &) {});
    QINDRA_PUMP_UNTIL(failed && requestCount("POST", "brell_spring/rest/auth/parents") == 2);
    QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning());
    support::pumpEvents();
    EXPECT_EQ(requestCount("POST", "brell_spring/rest/auth/parents"), 2);
    EXPECT_EQ(presented(), nullptr);
}

// A refused request whose silent sign-in fails too ends on the sign-in screen, marked not to reload
// the start data (the screen the user was on stays underneath).
TEST_F(QVAppDelegateTest, FailedSilentSignInAfterARefusalPresentsTheSignInScreen)
{
    launchSignedInParent();
    sim().addFault(support::answerWith("", "brell_spring/rest/userMenu", 401, ""));
    sim().addFault(support::answerWith("GET", "brell_spring/rest/auth", 401, ""));
    HSHttpClient client;
    client.httpResqustSessionWithUrlString("rest/userMenu", "GET", {}, {}, [](const auto &) {});
    QINDRA_PUMP_UNTIL(signInScreenShown());
    EXPECT_TRUE(shownSignInScreen()->notInitDataWhenLogin());
    QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning());
}

struct FormInFrontCase
{
    const char *scenario;
    const char *typed; // into the registration's phone field; empty: nothing typed
    bool signInShown;
};

class QVAppDelegateFormInFront : public QVAppDelegateTest,
                                 public ::testing::WithParamInterface<FormInFrontCase>
{
};

// A refused request whose silent sign-in fails while a form is in front: with typed input the form
// stays in front and no sign-in screen covers it (the sign-in screen used to come up over a half-filled
// registration, and after signing in the stale registration came back); an empty form gets the sign-in
// screen as any other screen does.
TEST_P(QVAppDelegateFormInFront, SignInScreenNeverCoversTypedInput)
{
    const FormInFrontCase &c = GetParam();
    launchSignedInParent();
    m_delegate->popRegisterView();
    auto *navigation = qobject_cast<NavigationController *>(presented());
    ASSERT_NE(navigation, nullptr);
    auto *registration = qobject_cast<QVRegisterViewController *>(navigation->topViewController());
    ASSERT_NE(registration, nullptr);
    registration->loadViewIfNeeded();
    registration->phoneTextField()->setText(QString::fromUtf8(c.typed));

    QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning());
    const int signIns = requestCount("GET", "brell_spring/rest/auth");
    sim().addFault(support::answerWith("", "brell_spring/rest/userMenu", 401, ""));
    sim().addFault(support::answerWith("GET", "brell_spring/rest/auth", 401, ""));
    HSHttpClient client;
    client.httpResqustSessionWithUrlString("rest/userMenu", "GET", {}, {}, [](const auto &) {});
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/auth") == signIns + 1 &&
                      !HSHttpClient::isExecuteLoginRunning());
    support::pumpEvents();
    auto *front = navigation->presentedViewController();
    auto *frontStack = qobject_cast<NavigationController *>(front);
    const bool signInInFront =
        frontStack && qobject_cast<QVLoginViewController *>(frontStack->viewControllers().value(0));
    EXPECT_EQ(signInInFront, c.signInShown);
    EXPECT_EQ(presented(), navigation);
    EXPECT_EQ(registration->phoneTextField()->text(), QString::fromUtf8(c.typed));
}

INSTANTIATE_TEST_SUITE_P(Forms, QVAppDelegateFormInFront,
                         ::testing::Values(FormInFrontCase{"typed input", "1390000", false},
                                           FormInFrontCase{"nothing typed", "", true}));

// A sign-out while the silent sign-in of the start is still at the server: the late answer signs
// nobody in and the plain sign-out presents nothing; the server failing the sign-out changes nothing.
TEST_F(QVAppDelegateTest, SignOutDuringTheSilentSignInPresentsNothing)
{
    storeSession("13800000002", QVUserTool::kUserTypeParent, 101);
    sim::SimFault hold;
    hold.method = "POST";
    hold.path = "brell_spring/rest/auth/parents";
    hold.hold = true;
    hold.times = 1;
    sim().addFault(hold);
    sim::SimFault failing;
    failing.method = "DELETE";
    failing.path = "brell_spring/rest/auth";
    failing.status = 503;
    sim().addFault(failing);
    launch();
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);

    m_delegate->logout();
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!sim().requests("DELETE", "brell_spring/rest/auth").isEmpty());
    support::pumpEvents();
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kRsessionidKey));
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey));
    QINDRA_PUMP_UNTIL(m_push->tags().isEmpty());
    EXPECT_EQ(presented(), nullptr);
    EXPECT_EQ(m_delegate->tabViewController()->selectedIndex(), 0);
}

// Quitting while the silent sign-in of the start waits for the server: the engine and its HTTP
// clients hold each other while the attempt runs, so without a cancel by the delegate's end they
// would outlive the app (and answer into whatever is left of it).
TEST_F(QVAppDelegateTest, QuitDuringTheSilentSignInFreesItsEngine)
{
    storeSession("13800000002", QVUserTool::kUserTypeParent, 101);
    sim::SimFault hold;
    hold.method = "GET";
    hold.path = "brell_spring/rest/auth";
    hold.hold = true;
    hold.times = 1;
    sim().addFault(hold);
    launch();
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    const std::weak_ptr<QVLoginTool> engine = m_delegate->silentLoginTool();
    ASSERT_FALSE(engine.expired());

    m_delegate.reset();
    support::pumpEvents();
    EXPECT_TRUE(engine.expired());
    sim().releaseHeld();
    support::pumpEvents();
    EXPECT_EQ(requestCount("POST", "brell_spring/rest/auth/parents"), 0);
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey));
}

// Records the IM client's sign-ins, each with whether the app's sign-in had succeeded by then (the
// session's sign-in date is written with it).
class ImSignInRecorder : public platform::ImChatListener
{
public:
    void didLoginWithInfo(const QVariantMap &, const platform::ImErrorOpt &) override { record(); }
    void willAutoLoginWithInfo(const QVariantMap &, const platform::ImErrorOpt &) override { record(); }
    void didAutoLoginWithInfo(const QVariantMap &, const platform::ImErrorOpt &) override { record(); }
    QList<bool> appSignedInAtEach;

private:
    void record() { appSignedInAtEach << defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey); }
};

struct RestartCase
{
    const char *scenario;
    bool passwordKept;
};

class QVAppDelegateRestart : public QVAppDelegateTest, public ::testing::WithParamInterface<RestartCase>
{
};

// A start after a run that signed the user in to the app and to the IM service. Without the
// remembered password (no keyring kept it) the silent sign-in sends nothing and the console says so,
// not that the credentials were wrong; the IM service stays signed out instead of signing the cached
// user in only to sign it off when the sign-in screen comes up. With the password the IM sign-in
// starts only once the app's sign-in succeeded.
TEST_P(QVAppDelegateRestart, TheImSignInWaitsForTheSilentSignIn)
{
    launchSignedInParent();
    m_delegate.reset();
    support::pumpEvents();
    defaults().removeObjectForKey(QVDefaultsKeys::kLastLoginDateKey);
    if (!GetParam().passwordKept) {
        bool removed = false;
        QVUserTool::removeDefaultPassword([&removed] { removed = true; });
        QINDRA_PUMP_UNTIL(removed);
    }
    m_im = &m_services->restartIm();
    ImSignInRecorder recorder;
    m_im->addChatListener(&recorder);
    // The sign-in's lines are quiet unless asked for; the test asks for them.
    support::LogCapture capture({"qindra.account.login"});

    launch();
    if (GetParam().passwordKept) {
        QINDRA_PUMP_UNTIL(m_im->isLoggedIn() && defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
        EXPECT_FALSE(recorder.appSignedInAtEach.isEmpty());
        EXPECT_FALSE(recorder.appSignedInAtEach.contains(false)) << "the IM service signed in first";
    } else {
        QINDRA_PUMP_UNTIL(signInScreenShown());
        support::pumpEvents();
        EXPECT_EQ(recorder.appSignedInAtEach, QList<bool>());
        EXPECT_FALSE(m_im->isLoggedIn());
        EXPECT_TRUE(capture.text().contains("sign-in not sent: no remembered password"))
            << capture.text().toStdString();
        EXPECT_FALSE(capture.text().contains("sign-in failed")) << capture.text().toStdString();
    }
    m_im->removeChatListener(&recorder);
}

INSTANTIATE_TEST_SUITE_P(Restarts, QVAppDelegateRestart,
                         ::testing::Values(RestartCase{"password kept", true},
                                           RestartCase{"no remembered password", false}));

// A second sign-in whose second step fails leaves the signed-in session as it was: session id, the
// whole answer, user type, school and tags. Writing the new identity before its step succeeded
// would leave the app a teacher of one school with the session of a parent of another.
TEST_F(QVAppDelegateTest, FailedSecondStepKeepsThePreviousSession)
{
    storeSession("13800000001", QVUserTool::kUserTypeTeacher, 101);
    launch();
    QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/teacher") == 1);
    QINDRA_PUMP_UNTIL(!m_push->tags().isEmpty() && defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey));
    const QVariantMap before{{"session", defaults().stringForKey(QVDefaultsKeys::kRsessionidKey)},
                             {"all", defaults().dictionaryForKey(QVDefaultsKeys::kUserAllDataKey)},
                             {"type", QVUserTool::currentUserType()},
                             {"school", QVUserTool::currentSchoolId()},
                             {"identities", QVUserTool::currentUserAllPreInfo()}};
    const QSet<QString> tags = m_push->tags();

    sim::SimFault broken;
    broken.method = "POST";
    broken.path = "brell_spring/rest/auth/parents";
    broken.status = 500;
    sim().addFault(broken);
    m_delegate->popLoginView();
    ASSERT_TRUE(signInScreenShown());
    QVLoginViewController *login = shownSignInScreen();
    login->userNameField()->setText("13800000002");
    login->passwordField()->setText("123456");
    login->loginButton()->sendActions(platform::ui::Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(login->loginTool() == nullptr);

    EXPECT_EQ(alertTexts(), QStringList{"登录失败|网络连接错误，请检查网络连接！"});
    const QVariantMap after{{"session", defaults().stringForKey(QVDefaultsKeys::kRsessionidKey)},
                            {"all", defaults().dictionaryForKey(QVDefaultsKeys::kUserAllDataKey)},
                            {"type", QVUserTool::currentUserType()},
                            {"school", QVUserTool::currentSchoolId()},
                            {"identities", QVUserTool::currentUserAllPreInfo()}};
    EXPECT_EQ(after, before);
    EXPECT_EQ(m_push->tags(), tags);
    EXPECT_EQ(QVUserTool::defaultLoginName(), "13800000001");
}

// A crash recorded by the last run empties the response cache and is offered once; "提交" hands the
// mail link to the system, and the next start offers nothing.
TEST_F(QVAppDelegateTest, CrashReportIsOfferedOnceAndSubmitted)
{
    const QString cached = plantCrashReport();
    launch();
    EXPECT_FALSE(QFile::exists(cached));
    EXPECT_TRUE(QFileInfo(cached).dir().exists());
    ASSERT_EQ(alertTexts().first(), "发现应用程序异常退出|向开发者提交异常退出信息");
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first().scheme(), "mailto");

    relaunch();
    support::pumpEvents();
    EXPECT_FALSE(alertTexts().contains("发现应用程序异常退出|向开发者提交异常退出信息"));
}

// The offer is made before the window is built. It shows inside the app's window, over its screens
// and at the size the app was started with; as a window of its own it stood apart from the app at the
// default phone size, and closing the app's window left the process running with it.
TEST_F(QVAppDelegateTest, CrashReportOfferShowsInsideTheWindowAtItsSize)
{
    plantCrashReport();
    m_delegate = std::make_unique<QVAppDelegate>(QSizeF(320, 568));
    m_delegate->applicationDidFinishLaunchingWithOptions({});
    ASSERT_FALSE(AlertView::visibleAlerts().isEmpty());
    AlertView *offer = AlertView::visibleAlerts().first();
    EXPECT_EQ(offer->title(), QString::fromUtf8(QVCrashReport::kOfferTitle));
    EXPECT_EQ(offer->window(), m_delegate->window());
    EXPECT_EQ(offer->geometry(), QRect(0, 0, 320, 568));
    EXPECT_EQ(m_delegate->window()->size(), QSize(320, 568));
}

// The application's state reaches the IM client, directly and through the application
// notifications, and an address opened by a share target is answered by the sharing kit.
TEST_F(QVAppDelegateTest, LifeCycleAndOpenedAddresses)
{
    launch();
    m_delegate->applicationStateChanged(Qt::ApplicationHidden);
    EXPECT_TRUE(m_im->applicationEvents().contains(platform::ImApplicationEvent::DidEnterBackground));
    m_delegate->applicationStateChanged(Qt::ApplicationActive);
    m_delegate->applicationWillTerminate();
    EXPECT_TRUE(m_im->applicationEvents().contains(platform::ImApplicationEvent::WillEnterForeground));
    // Through the application notifications the IM glue forwards.
    EXPECT_TRUE(m_im->applicationEvents().contains(platform::ImApplicationEvent::DidBecomeActive));
    EXPECT_TRUE(m_im->applicationEvents().contains(platform::ImApplicationEvent::WillTerminate));

    const QUrl address("wx0000000000000000://oauth?code=1");
    EXPECT_EQ(m_delegate->applicationHandleOpenURL(address), m_share->handleOpenUrl(address));
}

// A phone whose user refused the camera.
class CameraRefused : public platform::PrivacyAuthorization
{
public:
    QString systemVersion() const override { return QStringLiteral("9.0"); }
    platform::AuthorizationStatus photoLibraryStatus() const override
    {
        return platform::AuthorizationStatus::Authorized;
    }
    platform::AuthorizationStatus cameraStatus() const override
    {
        return platform::AuthorizationStatus::Denied;
    }
    platform::AuthorizationStatus microphoneStatus() const override
    {
        return platform::AuthorizationStatus::Authorized;
    }
    bool canRequestRecordPermission() const override { return true; }
    void requestRecordPermission(RecordPermissionAnswer answer) override { answer(true); }
    QUrl applicationSettingsUrl() const override { return QUrl("app-settings:qindra"); }
};

// The permission checks speak through the delegate's alerts: a refusal shows where to allow the
// access, and "设置" opens the app's settings page. Without the delegate's hook the check would
// answer true and the user would see nothing.
TEST_F(QVAppDelegateTest, PermissionRefusalShowsTheSettingsAlert)
{
    launch();
    platform::PrivacyAuthorization::setInstance(std::make_unique<CameraRefused>());
    EXPECT_TRUE(QVsystemAuthTool::systemCameraNotAuth());
    ASSERT_EQ(alertTexts(), QStringList{"|请在手机的“设置－隐私－相机”选项中，允许Qindra访问你的手机相机。"});
    AlertView::visibleAlerts().first()->clickButtonAtIndex(1);
    EXPECT_EQ(m_opened, QList<QUrl>{QUrl("app-settings:qindra")});
    platform::PrivacyAuthorization::setInstance(nullptr);
}

} // namespace
