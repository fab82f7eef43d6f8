#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include <QStringList>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "core/account/QVLoginTool.h"
#include "core/messages/QVAppDelegate_QVImService.h"
#include "core/messages/QVImServiceObserver.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/PushService.h"
#include "support/CasePrinters.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "support/RecordingAppInterface.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using platform::ImApplicationEvent;
namespace im = QVAppDelegate_QVImService;

const QString kImPassword = QStringLiteral("Shared#IM2026");
const QString kStateChange = QString::fromLatin1(QVNotificationNames::kLoginStateChangeNotification);
const QString kStateNotice = QString::fromLatin1(QVNotificationNames::kLoginStateChangeNotiFication);

using scenario_cases::PrintTo;

using support::defaults;

platform::NotificationCenter &center()
{
    return platform::NotificationCenter::defaultCenter();
}

using support::LogCapture;

// The in-process client that also notes how it was asked to log off.
class RecordingImClient : public platform::LocalImClient
{
public:
    void asyncLogin(const QString &username, const QString &password, LoginCompletion completion) override
    {
        ++logins;
        passwords << password;
        LocalImClient::asyncLogin(username, password, std::move(completion));
    }
    int logins = 0;
    QStringList passwords; // of each sign-in
    void renewPassword(const QString &username, const QString &password) override
    {
        renewals << qMakePair(username, password);
    }
    QList<QPair<QString, QString>> renewals;
    void asyncLogoff(bool unbindDeviceToken, LogoffCompletion completion) override
    {
        logoffs << unbindDeviceToken;
        LocalImClient::asyncLogoff(unbindDeviceToken, std::move(completion));
    }
    QList<bool> logoffs; // the unbind flag of each log-off
    // Tells the listeners, as a client does, that what came could not be kept.
    void tellCouldNotKeep()
    {
        const platform::ImError error{platform::ImError::StorageFailed, QStringLiteral("disk full")};
        m_chatListeners.forEach(
            [&](platform::ImChatListener *l) { l->didFailToKeepReceivedMessages(error); });
    }
};

class ImServiceTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        m_services = std::make_unique<support::ServiceDoubles>();
        defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
        newClient();
        for (const QString &name : {kStateChange, kStateNotice})
            center().addObserver(this, name, [this](const platform::Notification &n) {
                (n.name == kStateChange ? m_stateChanges : m_stateNotices).push_back(n.object.toBool());
            });
    }

    void TearDown() override
    {
        center().removeObserver(this);
        m_service.reset();
        m_services.reset();
        SimServerFixture::TearDown();
    }

    // A new in-process IM client, as after a restart of the app.
    void newClient()
    {
        m_service.reset();
        auto client = std::make_unique<RecordingImClient>();
        m_client = client.get();
        platform::ImClient::setInstance(std::move(client));
    }

    QVImServiceObserver::Options options()
    {
        QVImServiceObserver::Options o;
        o.appKey = QStringLiteral("qindra#brell2026");
        o.apnsCertName = QStringLiteral("qindra_push_dev");
        o.password = kImPassword;
        o.setApplicationIconBadgeNumber = [this](int badge) { m_badges << badge; };
        o.registerForRemoteNotifications = [this](int kinds) { m_registeredKinds << kinds; };
        return o;
    }

    void launch(const QVariantMap &launchOptions = {})
    {
        m_service = std::make_unique<QVImServiceObserver>(*m_client, options());
        im::imApplicationDidFinishLaunchingWithOptions(*m_service, launchOptions);
    }

    bool signIn(const QString &account)
    {
        std::optional<bool> result;
        QVLoginTool::initShowHUD(false, false)
            ->preLoginWithUserName(account, kPassword,
                                   [&result](bool success, const QString &) { result = success; });
        return support::pumpUntil([&result] { return result.has_value(); }) && *result;
    }

    // Signs the demo parent in to the app and, through the notification, to the IM service.
    void signInToBoth()
    {
        ASSERT_TRUE(signIn(kParentAccount));
        QINDRA_PUMP_UNTIL(defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
        m_stateChanges.clear();
        m_stateNotices.clear();
    }

    RecordingImClient *m_client = nullptr; // owned by ImClient
    std::unique_ptr<support::ServiceDoubles> m_services;
    std::unique_ptr<QVImServiceObserver> m_service;
    QList<int> m_badges;
    QList<int> m_registeredKinds;
    // Kept in standard vectors: Qt 6.4 compares an emptied QList<bool> (its buffer kept) with an
    // unallocated one by memcmp from a null pointer, which is undefined.
    std::vector<bool> m_stateChanges;
    std::vector<bool> m_stateNotices;
};

// ----- Start-up

// The start-up clears the badge, registers for remote notifications and the client, hands the
// launch over, listens once, and forwards each life-cycle notification as its own event, in order.
// Would catch a listener added twice, a missing or swapped observer, and options not passed on.
TEST_F(ImServiceTest, StartUpRegistersListensAndForwardsTheLifeCycle)
{
    const QVariantMap launchOptions{{"source", "desktop"}};
    launch(launchOptions);
    im::registerImNotification(*m_service);

    EXPECT_EQ(m_badges, QList<int>({0}));
    EXPECT_EQ(m_registeredKinds, QList<int>({7}));
    EXPECT_EQ(m_client->appKey(), QStringLiteral("qindra#brell2026"));
    EXPECT_EQ(m_client->apnsCertName(), QStringLiteral("qindra_push_dev"));
    EXPECT_TRUE(m_client->isConsoleLogEnabled());
    EXPECT_EQ(m_client->launchOptions(), launchOptions);
    EXPECT_EQ(m_client->chatListenerCount(), 1);
    EXPECT_EQ(center().observerCount(kStateChange), 2); // the glue's and the fixture's
    EXPECT_EQ(
        center().observerCount(QString::fromLatin1(QVNotificationNames::kLoginChatWhenLoginNotification)), 1);

    using N = platform::ApplicationNotifications;
    const QList<QPair<const char *, ImApplicationEvent>> lifeCycle = {
        {N::kDidEnterBackground, ImApplicationEvent::DidEnterBackground},
        {N::kWillEnterForeground, ImApplicationEvent::WillEnterForeground},
        {N::kDidFinishLaunching, ImApplicationEvent::DidFinishLaunching},
        {N::kDidBecomeActive, ImApplicationEvent::DidBecomeActive},
        {N::kWillResignActive, ImApplicationEvent::WillResignActive},
        {N::kDidReceiveMemoryWarning, ImApplicationEvent::DidReceiveMemoryWarning},
        {N::kWillTerminate, ImApplicationEvent::WillTerminate},
        {N::kProtectedDataWillBecomeUnavailable, ImApplicationEvent::ProtectedDataWillBecomeUnavailable},
        {N::kProtectedDataDidBecomeAvailable, ImApplicationEvent::ProtectedDataDidBecomeAvailable},
    };
    QList<ImApplicationEvent> expected;
    for (const auto &[name, event] : lifeCycle) {
        center().postNotificationName(QString::fromLatin1(name));
        expected << event;
    }
    EXPECT_EQ(m_client->applicationEvents(), expected);

    // Dropping the glue leaves nothing behind that could call into it.
    m_service.reset();
    EXPECT_EQ(m_client->chatListenerCount(), 0);
    EXPECT_EQ(
        center().observerCount(QString::fromLatin1(QVNotificationNames::kLoginChatWhenLoginNotification)), 0);
}

// Messages the client could not keep (a full disk) reach the user as one alert saying the storage is
// full, through the app's alert path, with one button. Would catch the glue not listening for it, or
// an alert without its text.
TEST_F(ImServiceTest, MessagesTheDeviceCouldNotKeepAreToldInAnAlert)
{
    support::RecordingAppInterface appInterface;
    launch();
    m_client->tellCouldNotKeep();
    ASSERT_EQ(appInterface.alerts.size(), 1u);
    EXPECT_TRUE(appInterface.alerts[0].message.contains(QStringLiteral("存储空间不足")))
        << appInterface.alerts[0].message.toStdString();
    EXPECT_EQ(appInterface.alerts[0].buttons, QStringList{QStringLiteral("确定")});
    m_service.reset();
    m_client->tellCouldNotKeep();
    EXPECT_EQ(appInterface.alerts.size(), 1u);
}

// A launch by a tapped remote notification writes its payload to the service's log and starts as usual.
TEST_F(ImServiceTest, LaunchByRemoteNotificationLogsThePayload)
{
    // The service's lines are quiet unless asked for; the test asks for them.
    LogCapture capture({"qindra.messages.im"});
    launch({{platform::PushService::kLaunchRemoteNotificationKey,
             QVariantMap{{"module", "notice"}, {"id", 42}}}});
    EXPECT_TRUE(capture.text().contains(QStringLiteral("str =")));
    EXPECT_TRUE(capture.text().contains(QStringLiteral("\"module\": \"notice\"")));
    EXPECT_TRUE(m_client->isRegistered());
    EXPECT_EQ(m_client->chatListenerCount(), 1);
}

// ----- IM sign-in after the app's sign-in

struct AccountCase
{
    const char *scenario;
    QString account;
    qint64 imUser;
};

class ImServiceSignInTest : public ImServiceTest, public ::testing::WithParamInterface<AccountCase>
{
};

// A successful app sign-in asks for the IM sign-in, which signs the user in under the user id with
// the shared password, switches automatic sign-in on and records the flag; the next app sign-in
// then asks for nothing. Would catch a role prefix or a wrong id in the IM name, an account missing
// from the in-process service, a flag set without automatic sign-in, and repeated IM sign-ins.
TEST_P(ImServiceSignInTest, AppSignInSignsInToTheImService)
{
    const AccountCase &c = GetParam();
    launch();
    ASSERT_TRUE(signIn(c.account));
    QINDRA_PUMP_UNTIL(!m_stateNotices.empty());

    const QString imUser = QString::number(c.imUser);
    EXPECT_TRUE(m_client->hasAccount(imUser));
    EXPECT_TRUE(m_client->isLoggedIn());
    EXPECT_EQ(m_client->loginInfo().value("username").toString(), imUser);
    EXPECT_TRUE(m_client->isAutoLoginEnabled());
    EXPECT_TRUE(defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
    EXPECT_EQ(m_stateChanges, std::vector<bool>({true}));
    EXPECT_EQ(m_stateNotices, std::vector<bool>({true}));

    ASSERT_TRUE(signIn(c.account));
    support::pumpEvents();
    EXPECT_EQ(m_stateChanges.size(), 1u) << "a second IM sign-in was asked for";
}

INSTANTIATE_TEST_SUITE_P(DemoAccounts, ImServiceSignInTest,
                         ::testing::Values(AccountCase{"teacher", kTeacherAccount, kTeacherAtSchoolA},
                                           AccountCase{"parent", kParentAccount, kParent},
                                           AccountCase{"no school role", kNoSchoolRoleAccount,
                                                       kNoSchoolRoleParent}));

struct CredentialSourceCase
{
    const char *scenario;
    bool serverIssues; // the bureau server issues IM credentials
};

class ImServiceCredentialTest : public ImServiceTest,
                                public ::testing::WithParamInterface<CredentialSourceCase>
{
};

// The IM sign-in uses the credential the bureau server issued with the session, one the server vouches for
// the user's own IM account; only where it issues none does the configured shared password sign in. A new
// sign-in answer while signed in hands its credential to the client, for its sign-ins after a dropped
// connection. Would catch the shared password sent where a credential was issued (the IM server refuses
// it), a credential of the wrong session, and a client left with an ended session's credential.
TEST_P(ImServiceCredentialTest, SignsInWithTheIssuedCredentialElseTheSharedPassword)
{
    const CredentialSourceCase &c = GetParam();
    if (c.serverIssues)
        simServer().setImAuthSecret("the-secret-shared-with-the-im-server-0123456789");
    launch();
    signInToBoth();
    ASSERT_EQ(m_client->passwords.size(), 1);
    const QString imUser = QString::number(kParent);
    const QString password = m_client->passwords.first();
    if (c.serverIssues) {
        EXPECT_NE(password, kImPassword);
        EXPECT_TRUE(simServer().sessions().checkImToken(imUser, password));
    } else {
        EXPECT_EQ(password, kImPassword);
    }
    EXPECT_TRUE(m_client->renewals.isEmpty() || m_client->renewals.last().second == password);

    // The app signs in again (an identity switch, a silent sign-in after its session expired) while the
    // IM service stays signed in: no second IM sign-in, but the client takes up the new credential.
    m_client->renewals.clear();
    ASSERT_TRUE(signIn(kParentAccount));
    support::pumpEvents();
    EXPECT_EQ(m_client->passwords.size(), 1);
    if (c.serverIssues) {
        ASSERT_EQ(m_client->renewals.size(), 1);
        EXPECT_EQ(m_client->renewals.first().first, imUser);
        EXPECT_NE(m_client->renewals.first().second, password);
        EXPECT_TRUE(simServer().sessions().checkImToken(imUser, m_client->renewals.first().second));
    } else {
        EXPECT_TRUE(m_client->renewals.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(BureauServers, ImServiceCredentialTest,
                         ::testing::Values(CredentialSourceCase{"issuesCredentials", true},
                                           CredentialSourceCase{"issuesNone", false}));

// The request while signed out is ignored; a refused IM sign-in only clears the flag through the
// client's sign-in event. Would catch a sign-in for the signed-out user 0 and a failure that leaves
// the flag set or reports success.
TEST_F(ImServiceTest, SignedOutIsIgnoredAndAFailureClearsTheFlag)
{
    launch();
    center().postNotificationName(QString::fromLatin1(QVNotificationNames::kLoginChatWhenLoginNotification));
    support::pumpEvents();
    EXPECT_FALSE(m_client->isLoggedIn());
    EXPECT_FALSE(m_client->hasAccount(QStringLiteral("0")));
    EXPECT_TRUE(m_stateNotices.empty());

    defaults().setBool(true, QVDefaultsKeys::kImDidLoginKey);
    defaults().setInteger(QVUserTool::kUserTypeParent, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults().setObject(QVariantMap{{"id", kParent}}, QVDefaultsKeys::kCurrentParentsInfoKey);
    m_client->failNextLogin({platform::ImError::ServerNotReachable, QStringLiteral("offline")});
    im::loginChat(*m_service);
    QINDRA_PUMP_UNTIL(!m_stateNotices.empty());
    support::pumpEvents();
    EXPECT_FALSE(defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
    EXPECT_EQ(m_stateNotices, std::vector<bool>({false}));
    EXPECT_TRUE(m_stateChanges.empty());
}

// Two requests in a row start two sign-ins, and each success reports YES.
TEST_F(ImServiceTest, TwoRequestsSignInTwice)
{
    launch();
    defaults().setInteger(QVUserTool::kUserTypeTeacher, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults().setObject(QVariantMap{{"id", kTeacherAtSchoolB}}, QVDefaultsKeys::kCurrentTeacherInfoKey);
    center().postNotificationName(QString::fromLatin1(QVNotificationNames::kLoginChatWhenLoginNotification));
    center().postNotificationName(QString::fromLatin1(QVNotificationNames::kLoginChatWhenLoginNotification));
    QINDRA_PUMP_UNTIL(m_stateChanges.size() == 2u);
    EXPECT_EQ(m_stateChanges, std::vector<bool>({true, true}));
    EXPECT_EQ(m_client->loginInfo().value("username").toString(), QString::number(kTeacherAtSchoolB));
}

// A sign-in that finds the IM server unreachable is tried again after pauses that double, until one
// succeeds and records YES; a refused password is reported once and never retried. Would catch a
// sign-in given up at the first unreachable server, a retry that does not wait or does not grow, a
// retry of a refused password, and tries that go on after a success.
TEST_F(ImServiceTest, AnUnreachableServerIsTriedAgainWithGrowingPausesARefusedPasswordIsNot)
{
    launch();
    defaults().setInteger(QVUserTool::kUserTypeParent, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults().setObject(QVariantMap{{"id", kParent}}, QVDefaultsKeys::kCurrentParentsInfoKey);
    const platform::ImError unreachable{platform::ImError::ServerNotReachable, QStringLiteral("offline")};
    m_client->failNextLogin(unreachable);
    im::loginChat(*m_service);
    QINDRA_PUMP_UNTIL(!m_stateNotices.empty());
    ASSERT_EQ(m_client->logins, 1);
    // Each pause is twice the one before; the third try finds the server back.
    const qint64 first = im::kSignInRetryFirstDelayMSecs;
    for (const qint64 pause : {first, 2 * first}) {
        SCOPED_TRACE(pause);
        const int before = m_client->logins;
        const size_t failures = m_stateNotices.size();
        m_client->failNextLogin(unreachable);
        advance(pause - 1);
        support::pumpEvents();
        EXPECT_EQ(m_client->logins, before);
        advance(1);
        QINDRA_PUMP_UNTIL(m_client->logins == before + 1 && m_stateNotices.size() == failures + 1);
    }
    advance(4 * first);
    QINDRA_PUMP_UNTIL(m_client->isLoggedIn());
    QINDRA_PUMP_UNTIL(defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
    EXPECT_EQ(m_stateChanges, std::vector<bool>({true}));
    EXPECT_EQ(m_client->logins, 4);
    advance(10 * im::kSignInRetryMaxDelayMSecs);
    support::pumpEvents();
    EXPECT_EQ(m_client->logins, 4);

    // Signed off, a refused password is tried once only.
    bool loggedOff = false;
    m_client->asyncLogoff(false,
                          [&](const QVariantMap &, const platform::ImErrorOpt &) { loggedOff = true; });
    QINDRA_PUMP_UNTIL(loggedOff);
    m_client->failNextLogin({platform::ImError::AuthenticationFailed, QStringLiteral("wrong password")});
    im::loginChat(*m_service);
    QINDRA_PUMP_UNTIL(m_client->logins == 5);
    advance(10 * im::kSignInRetryMaxDelayMSecs);
    support::pumpEvents();
    EXPECT_EQ(m_client->logins, 5);
    EXPECT_FALSE(m_client->isLoggedIn());
}

// ----- Recording the state

struct StateCase
{
    const char *scenario;
    bool result;
    bool autoLogin;
    bool flag;
};

class ImServiceStateTest : public ImServiceTest, public ::testing::WithParamInterface<StateCase>
{
};

// The flag needs both the result and the client's automatic sign-in, while the notice carries the
// result alone. Would catch the combined value posted, or the flag taken from the result only.
TEST_P(ImServiceStateTest, FlagNeedsResultAndAutomaticSignIn)
{
    const StateCase &c = GetParam();
    launch();
    m_client->setIsAutoLoginEnabled(c.autoLogin);
    defaults().setBool(!c.flag, QVDefaultsKeys::kImDidLoginKey);
    center().postNotificationName(kStateChange, c.result);
    EXPECT_EQ(defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey), c.flag);
    EXPECT_EQ(m_stateNotices, std::vector<bool>({c.result}));
}

INSTANTIATE_TEST_SUITE_P(Results, ImServiceStateTest,
                         ::testing::Values(StateCase{"signed in, automatic on", true, true, true},
                                           StateCase{"signed in, automatic off", true, false, false},
                                           StateCase{"lost, automatic on", false, true, false}));

// ----- Losing the sign-in

struct LossCase
{
    const char *scenario;
    std::function<void(platform::LocalImClient &)> raise;
    bool logsOff;
};

class ImServiceLossTest : public ImServiceTest, public ::testing::WithParamInterface<LossCase>
{
};

// Each way of losing the IM sign-in ends with NO recorded and posted once; signing in elsewhere or
// being removed logs this device off without unbinding its push token, and reports NO even though
// the log-off of the already signed-out client fails. Would catch a missed event, an unbound token
// and a NO that waits for a successful log-off.
TEST_P(ImServiceLossTest, LossRecordsNo)
{
    const LossCase &c = GetParam();
    launch();
    im::applicationDidRegisterForRemoteNotificationsWithDeviceToken(*m_client, QByteArray("device-token"));
    signInToBoth();
    ASSERT_TRUE(m_client->isDeviceTokenBound());

    c.raise(*m_client);
    QINDRA_PUMP_UNTIL(!m_stateNotices.empty());
    support::pumpEvents();

    EXPECT_EQ(m_stateChanges, std::vector<bool>({false}));
    EXPECT_EQ(m_stateNotices, std::vector<bool>({false}));
    EXPECT_FALSE(defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
    EXPECT_EQ(m_client->logoffs, c.logsOff ? QList<bool>({false}) : QList<bool>());
    EXPECT_TRUE(m_client->isDeviceTokenBound());
}

INSTANTIATE_TEST_SUITE_P(
    Events, ImServiceLossTest,
    ::testing::Values(LossCase{"other device", [](auto &c) { c.simulateLoginFromOtherDevice(); }, true},
                      LossCase{"removed from server", [](auto &c) { c.simulateRemovedFromServer(); }, true},
                      LossCase{"servers changed", [](auto &c) { c.simulateServersChanged(); }, false},
                      LossCase{"application key changed", [](auto &c) { c.simulateAppKeyChanged(); },
                               false}));

// ----- A restart: the IM sign-in waits for the app's

struct RestartCase
{
    const char *scenario;
    bool appSignsIn; // the app's sign-in succeeds after the launch
    bool failsOnce;  // the IM service fails the next sign-in
    std::vector<bool> stateChanges;
    bool loggedIn;
    bool flag;
};

class ImServiceRestartTest : public ImServiceTest, public ::testing::WithParamInterface<RestartCase>
{
};

// After a restart the client does not sign the last user in by itself: the launch leaves the IM
// service signed out with the flag NO, whatever the last run left, and only the app's successful
// sign-in signs it in. Would catch an IM sign-in from the cached user before the app's sign-in
// succeeded (a failing one signs it off again right after) and a flag kept from the last run, which
// would keep the app's sign-in from asking for the IM sign-in.
TEST_P(ImServiceRestartTest, TheImSignInWaitsForTheAppSignIn)
{
    const RestartCase &c = GetParam();
    launch();
    signInToBoth();

    newClient();
    if (c.failsOnce)
        m_client->failNextLogin({platform::ImError::ServerNotReachable, QStringLiteral("offline")});
    launch();
    support::pumpEvents();
    EXPECT_FALSE(m_client->isLoggedIn());
    EXPECT_FALSE(defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
    EXPECT_EQ(m_stateChanges, std::vector<bool>());

    if (c.appSignsIn) {
        ASSERT_TRUE(signIn(kParentAccount));
    }
    support::pumpEvents();
    EXPECT_EQ(m_stateChanges, c.stateChanges);
    EXPECT_EQ(m_client->isLoggedIn(), c.loggedIn);
    EXPECT_EQ(defaults().boolForKey(QVDefaultsKeys::kImDidLoginKey), c.flag);
}

INSTANTIATE_TEST_SUITE_P(Restarts, ImServiceRestartTest,
                         ::testing::Values(RestartCase{"the app signs in", true, false, {true}, true, true},
                                           RestartCase{"service unreachable", true, true, {}, false, false},
                                           RestartCase{
                                               "the app does not sign in", false, false, {}, false, false}));

} // namespace
