#include <memory>
#include <optional>
#include <ostream>

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "core/HSHttpClient.h"
#include "core/HSHttpClientLog.h"
#include "core/HSProgressIndicator.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVSignOut.h"
#include "core/QVUserTool.h"
#include "core/account/QVLoginTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalPushService.h"
#include "platform/services/MemoryPasswordStore.h"
#include "support/CasePrinters.h"
#include "support/LogCapture.h"
#include "support/Pump.h"
#include "support/RecordingAppInterface.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kAuth = QStringLiteral("brell_spring/rest/auth");
const QString kAuthTeacher = QStringLiteral("brell_spring/rest/auth/teacher");
const QString kAuthParents = QStringLiteral("brell_spring/rest/auth/parents");

const QString kWrongCredentials = QString::fromUtf8(QVLoginTool::kWrongCredentialsText);
const QString kNetworkError = QString::fromUtf8(QVLoginTool::kNetworkErrorText);
const QString kServerError = QString::fromUtf8(QVLoginTool::kServerErrorText);
const QString kCheckInput = QString::fromUtf8(QVLoginTool::kCheckInputText);

const QString kStartLoad = QString::fromLatin1(QVNotificationNames::kStartLoadInitDataWhenLoginNotification);
const QString kLoginChat = QString::fromLatin1(QVNotificationNames::kLoginChatWhenLoginNotification);

using scenario_cases::PrintTo;

using support::defaults;

// What one attempt reported through its response block.
struct Outcome
{
    int calls = 0;
    bool success = false;
    QString message;
};

// The session keys a failed attempt must leave as they were.
QVariantMap sessionSnapshot()
{
    QVariantMap snapshot;
    for (const char *name : {QVDefaultsKeys::kCurrentUserTypeKey, QVDefaultsKeys::kCurrentSchoolIdKey,
                             QVDefaultsKeys::kCurrentUserPreInfoKey, QVDefaultsKeys::kRsessionidKey,
                             QVDefaultsKeys::kUserAllDataKey, QVDefaultsKeys::kCurrentParentsInfoKey,
                             QVDefaultsKeys::kCurrentTeacherInfoKey, QVDefaultsKeys::kCurrentStudentInfoKey,
                             QVDefaultsKeys::kCurrentClassInfoKey, QVDefaultsKeys::kCurrentSchoolInfoKey,
                             QVDefaultsKeys::kLastLoginDateKey})
        snapshot.insert(QString::fromLatin1(name), defaults().objectForKey(QString::fromLatin1(name)));
    return snapshot;
}

class QVLoginToolTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        m_services = std::make_unique<support::ServiceDoubles>();
        m_passwords = &m_services->passwords();
        m_push = &m_services->push();
        defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);

        m_appInterface.setKeyWindow(&m_keyWindow);
        // Each notification records whether the session was already stored and the block not yet run.
        for (const QString &name : {kStartLoad, kLoginChat})
            platform::NotificationCenter::defaultCenter().addObserver(this, name, [this](const auto &n) {
                m_posted << n.name;
                m_postedAfterSession &= defaults().hasKey(QVDefaultsKeys::kUserAllDataKey) &&
                                        defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey);
                m_postedBeforeBlock &= m_outcome.calls == 0;
            });
    }

    void TearDown() override
    {
        platform::NotificationCenter::defaultCenter().removeObserver(this);
        m_services.reset();
        SimServerFixture::TearDown();
    }

    // Starts an attempt on a fresh engine that the test does not keep, waits for its block and
    // makes sure the block is not called again.
    Outcome run(const std::function<void(QVLoginTool &, QVLoginTool::ResponseBlock)> &start,
                bool isShowHUD = true, bool notInitData = false)
    {
        m_outcome = Outcome();
        std::shared_ptr<QVLoginTool> tool = QVLoginTool::initShowHUD(isShowHUD, notInitData);
        m_engine = tool;
        start(*tool, [this](bool success, const QString &message) {
            ++m_outcome.calls;
            m_outcome.success = success;
            m_outcome.message = message;
        });
        tool.reset();
        EXPECT_TRUE(support::pumpUntil([this] { return m_outcome.calls > 0; })) << "no answer";
        support::pumpEvents();
        EXPECT_EQ(m_outcome.calls, 1) << "the block must run exactly once";
        return m_outcome;
    }

    Outcome preLogin(const QString &account, const QString &password,
                     QVLoginTool::RememberLogin remember = QVLoginTool::RememberLogin::No)
    {
        return run([&](QVLoginTool &tool, QVLoginTool::ResponseBlock block) {
            tool.preLoginWithUserName(account, password, std::move(block), remember);
        });
    }

    void remember(const QString &account, const QString &password)
    {
        bool saved = false;
        QVUserTool::saveDefaultLogin(account, password, [&saved](bool) { saved = true; });
        ASSERT_TRUE(support::pumpUntil([&saved] { return saved; }));
    }

    std::optional<QString> rememberedPassword()
    {
        auto answer = std::make_shared<std::optional<std::optional<QString>>>();
        QVUserTool::defaultPassword([answer](std::optional<QString> password) { *answer = password; });
        EXPECT_TRUE(support::pumpUntil([&] { return answer->has_value(); }));
        return answer->value_or(std::nullopt);
    }

    QString lastFormValue(const QString &path, const QString &field)
    {
        const QList<sim::SimLogEntry> posts = sim().requests(QStringLiteral("POST"), path);
        return posts.isEmpty() ? QStringLiteral("<no request>") : posts.last().value(field);
    }

    QObject m_keyWindow;
    support::RecordingAppInterface m_appInterface;
    QList<QPair<QObject *, QString>> &m_indicators = m_appInterface.indicators.shownOn;
    int &m_silentSignIns = m_appInterface.silentSignIns;
    QStringList m_posted;
    bool m_postedAfterSession = true;
    bool m_postedBeforeBlock = true;
    Outcome m_outcome;
    std::weak_ptr<QVLoginTool> m_engine;
    std::unique_ptr<support::ServiceDoubles> m_services;
    platform::MemoryPasswordStore *m_passwords = nullptr; // owned by RememberedPasswordStore
    platform::LocalPushService *m_push = nullptr;         // owned by PushService
};

// ----- Full sign-in of the demo accounts

struct AccountCase
{
    const char *scenario;
    QString account;
    std::optional<qint64> storedIndex;
    QString stepTwoPath;
    int userType;
    qint64 schoolId;
    qint64 userId;
    int identities;
};

class QVLoginToolAccountTest : public QVLoginToolTest, public ::testing::WithParamInterface<AccountCase>
{
};

// Each demo account signs in through both steps as the identity at the stored index (or the first
// one), and the session, the identity list, the date and both notifications are in place before the
// block runs. Would catch a wrong step-two resource or field, an index not honoured or one out of
// range used, the synthesized identity's type or school lost, and a block that runs too early.
TEST_P(QVLoginToolAccountTest, SignsInAsTheChosenIdentity)
{
    const AccountCase &c = GetParam();
    if (c.storedIndex)
        defaults().setInteger(*c.storedIndex, QVDefaultsKeys::kCurrentSchoolIndexKey);

    const Outcome outcome = preLogin(c.account, kPassword);

    EXPECT_TRUE(outcome.success);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_EQ(QVUserTool::currentUserType(), c.userType);
    EXPECT_EQ(QVUserTool::currentSchoolId(), c.schoolId);
    EXPECT_EQ(QVUserTool::currentUserId(), c.userId);
    EXPECT_EQ(QVUserTool::currentUserAllPreInfo().size(), c.identities);
    EXPECT_FALSE(defaults().stringForKey(QVDefaultsKeys::kRsessionidKey).isEmpty());
    EXPECT_EQ(defaults().objectForKey(QVDefaultsKeys::kLastLoginDateKey).toDateTime(),
              platform::Clock::now());
    if (c.storedIndex) {
        EXPECT_EQ(defaults().integerForKey(QVDefaultsKeys::kCurrentSchoolIndexKey), *c.storedIndex)
            << "the stored index is never rewritten";
    }

    const QList<sim::SimLogEntry> stepTwo = sim().requests(QStringLiteral("POST"), c.stepTwoPath);
    ASSERT_EQ(stepTwo.size(), 1);
    EXPECT_EQ(stepTwo.first().value("username"), c.account);
    EXPECT_EQ(stepTwo.first().value("password"), kPassword);
    if (c.userType == QVUserTool::kUserTypeNoSchoolRole)
        EXPECT_FALSE(stepTwo.first().has("schoolId"));
    else
        EXPECT_EQ(stepTwo.first().value("schoolId"), QString::number(c.schoolId));

    EXPECT_EQ(m_posted, QStringList({kStartLoad, kLoginChat}));
    EXPECT_TRUE(m_postedAfterSession);
    EXPECT_TRUE(m_postedBeforeBlock);
    EXPECT_EQ(m_silentSignIns, 0);
    EXPECT_TRUE(m_engine.expired()) << "the engine outlived its attempt";
}

INSTANTIATE_TEST_SUITE_P(
    DemoAccounts, QVLoginToolAccountTest,
    ::testing::Values(AccountCase{"teacher without a stored index", kTeacherAccount, std::nullopt,
                                  kAuthTeacher, 0, kSchoolA, kTeacherAtSchoolA, 2},
                      AccountCase{"teacher choosing the second school", kTeacherAccount, 1, kAuthTeacher, 0,
                                  kSchoolB, kTeacherAtSchoolB, 2},
                      AccountCase{"teacher with an index past the list", kTeacherAccount, 2, kAuthTeacher, 0,
                                  kSchoolA, kTeacherAtSchoolA, 2},
                      AccountCase{"teacher with a negative index", kTeacherAccount, -1, kAuthTeacher, 0,
                                  kSchoolA, kTeacherAtSchoolA, 2},
                      AccountCase{"parent with two children", kParentAccount, std::nullopt, kAuthParents, 1,
                                  kSchoolA, kParent, 1},
                      AccountCase{"account without a school role", kNoSchoolRoleAccount, std::nullopt, kAuth,
                                  -100, 0, kNoSchoolRoleParent, 0}));

// ----- Failures

struct FailureCase
{
    const char *scenario;
    QString password;
    std::optional<sim::SimFault> fault;
    QString message;
    bool reachesStepTwo;
};

using support::answerWith;

sim::SimFault dropped(const QString &method, const QString &path)
{
    sim::SimFault fault;
    fault.method = method;
    fault.path = path;
    fault.dropConnection = true;
    return fault;
}

class QVLoginToolFailureTest : public QVLoginToolTest, public ::testing::WithParamInterface<FailureCase>
{
};

// A teacher sign-in that fails in either step after a parent had signed in: the block reports the
// failure text once, and the parent's session stays whole: no identity list, user type, school id,
// date or record of the teacher mixes in, and no notification goes out. Would catch the step-two
// bookkeeping written before the answer, a wrong text, a failure reported twice or as success, and
// a refused step two that sets off the automatic re-sign-in.
TEST_P(QVLoginToolFailureTest, ReportsTheFailureAndKeepsThePreviousSession)
{
    const FailureCase &c = GetParam();
    ASSERT_TRUE(preLogin(kParentAccount, kPassword).success);
    const QVariantMap before = sessionSnapshot();
    ASSERT_EQ(before.value(QVDefaultsKeys::kCurrentUserTypeKey).toInt(), QVUserTool::kUserTypeParent);
    m_posted.clear();
    advance(60'000);
    if (c.fault)
        sim().addFault(*c.fault);

    const Outcome outcome = preLogin(kTeacherAccount, c.password);

    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(sessionSnapshot(), before);
    EXPECT_TRUE(m_posted.isEmpty());
    EXPECT_EQ(m_silentSignIns, 0);
    // A dropped connection may be tried again by the network layer, so only whether step two went out.
    EXPECT_EQ(!sim().requests(QStringLiteral("POST"), kAuthTeacher).isEmpty(), c.reachesStepTwo);
    EXPECT_TRUE(m_engine.expired());
}

INSTANTIATE_TEST_SUITE_P(
    StepOneAndTwo, QVLoginToolFailureTest,
    ::testing::Values(
        FailureCase{"wrong password", QStringLiteral("654321"), std::nullopt, kWrongCredentials, false},
        FailureCase{"step one answers text", kPassword,
                    answerWith("GET", "brell_spring/rest/auth", 200, "maintenance", "text/plain"),
                    kServerError, false},
        FailureCase{"step one answers a record", kPassword,
                    answerWith("GET", "brell_spring/rest/auth", 200, "{\"success\":false}"), kServerError,
                    false},
        FailureCase{"step one lists no records", kPassword,
                    answerWith("GET", "brell_spring/rest/auth", 200, "[7]"), kServerError, false},
        FailureCase{"step one server error", kPassword,
                    answerWith("GET", "brell_spring/rest/auth", 500, "oops", "text/plain"), kNetworkError,
                    false},
        FailureCase{"step one connection lost", kPassword, dropped("GET", "brell_spring/rest/auth"),
                    kNetworkError, false},
        FailureCase{"step two answers a list", kPassword,
                    answerWith("POST", "brell_spring/rest/auth/teacher", 200, "[]"), kCheckInput, true},
        FailureCase{"step two answers text", kPassword,
                    answerWith("POST", "brell_spring/rest/auth/teacher", 200, "busy", "text/plain"),
                    kCheckInput, true},
        FailureCase{"step two refused", kPassword,
                    answerWith("POST", "brell_spring/rest/auth/teacher", 401, "unauthorized", "text/plain"),
                    kNetworkError, true},
        FailureCase{"step two connection lost", kPassword, dropped("POST", "brell_spring/rest/auth/teacher"),
                    kNetworkError, true}));

// An identity of a type the protocol does not know fails without a request and changes nothing.
TEST_F(QVLoginToolTest, UnknownIdentityTypeFailsWithoutRequest)
{
    remember(kTeacherAccount, kPassword);
    const QVariantMap identity{{"type", 7}, {"schoolId", kSchoolA}, {"username", kTeacherAccount}};
    const Outcome outcome = run([&](QVLoginTool &tool, QVLoginTool::ResponseBlock block) {
        tool.startLoginWithUserInfo(identity, std::move(block));
    });
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(outcome.message, kCheckInput);
    EXPECT_TRUE(sim().requestLog().isEmpty());
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
}

// ----- Identity switch (step two only)

// The school tab signs in as a listed identity with the remembered password; without one the empty
// text goes out and the server's refusal comes back as the network text. Would catch a password
// taken from the identity or the settings file, and a switch that leaves the old school current.
TEST_F(QVLoginToolTest, IdentitySwitchUsesTheRememberedPassword)
{
    ASSERT_TRUE(preLogin(kTeacherAccount, kPassword, QVLoginTool::RememberLogin::OnSuccess).success);
    const QVariantMap second = QVUserTool::currentUserAllPreInfo().value(1).toMap();
    ASSERT_EQ(second.value("schoolId").toLongLong(), kSchoolB);
    m_posted.clear();

    const Outcome switched =
        run([&](QVLoginTool &tool,
                QVLoginTool::ResponseBlock block) { tool.startLoginWithUserInfo(second, std::move(block)); },
            true, true);
    EXPECT_TRUE(switched.success);
    EXPECT_EQ(QVUserTool::currentSchoolId(), kSchoolB);
    EXPECT_EQ(QVUserTool::currentUserId(), kTeacherAtSchoolB);
    EXPECT_EQ(lastFormValue(kAuthTeacher, "password"), kPassword);
    EXPECT_EQ(m_posted, QStringList({kLoginChat})) << "the switch suppresses the start-load notification";

    bool removed = false;
    QVUserTool::removeDefaultPassword([&removed] { removed = true; });
    QINDRA_PUMP_UNTIL(removed);
    const QVariantMap first = QVUserTool::currentUserAllPreInfo().value(0).toMap();
    const Outcome refused = run([&](QVLoginTool &tool, QVLoginTool::ResponseBlock block) {
        tool.startLoginWithUserInfo(first, std::move(block));
    });
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.message, kNetworkError);
    EXPECT_EQ(lastFormValue(kAuthTeacher, "password"), QString());
    EXPECT_EQ(QVUserTool::currentSchoolId(), kSchoolB);
    EXPECT_EQ(m_silentSignIns, 0);
}

// ----- Silent re-sign-in

struct SilentCase
{
    const char *scenario;
    std::optional<QString> account;
    std::optional<QString> password;
    bool success;
    bool requested;
    const char *logged; // what the console says of a failure
};

class QVLoginToolSilentTest : public QVLoginToolTest, public ::testing::WithParamInterface<SilentCase>
{
};

// The silent re-sign-in uses the remembered phone number and password; with either missing it fails
// with the credentials text at once and sends nothing, and the console names what is missing instead
// of reporting a refusal that never happened. Would catch a request with empty credentials and a
// password read from anywhere but the password store.
TEST_P(QVLoginToolSilentTest, SignsInWithTheRememberedCredentials)
{
    const SilentCase &c = GetParam();
    // The sign-in's lines are quiet unless asked for; the test asks for them.
    support::LogCapture capture({"qindra.account.login"});
    if (c.account && c.password)
        remember(*c.account, *c.password);
    else if (c.account)
        defaults().setString(*c.account, QVDefaultsKeys::kDefaultLoginNameKey);

    const Outcome outcome = run([](QVLoginTool &tool, QVLoginTool::ResponseBlock block) {
        tool.loginUseCurrentInfoWithResponseBlock(std::move(block));
    });

    EXPECT_EQ(outcome.success, c.success);
    EXPECT_EQ(outcome.message, c.success ? QString() : kWrongCredentials);
    const QList<sim::SimLogEntry> stepOne = sim().requests(QStringLiteral("GET"), kAuth);
    ASSERT_EQ(stepOne.size(), c.requested ? 1 : 0);
    if (c.requested) {
        EXPECT_EQ(stepOne.first().value("username"), *c.account);
        EXPECT_EQ(stepOne.first().value("password"), *c.password);
    } else {
        EXPECT_TRUE(sim().requestLog().isEmpty());
    }
    if (c.logged) {
        EXPECT_TRUE(capture.text().contains(QString::fromUtf8(c.logged))) << capture.text().toStdString();
    }
    if (!c.requested) {
        EXPECT_FALSE(capture.text().contains("sign-in failed")) << capture.text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    RememberedCredentials, QVLoginToolSilentTest,
    ::testing::Values(SilentCase{"both remembered", kParentAccount, kPassword, true, true, nullptr},
                      SilentCase{"remembered password refused", kParentAccount, QStringLiteral("old-one"),
                                 false, true, "sign-in failed: 手机号或密码错误！"},
                      SilentCase{"no phone number", std::nullopt, std::nullopt, false, false,
                                 "sign-in not sent: no remembered phone number"},
                      SilentCase{"no password", kParentAccount, std::nullopt, false, false,
                                 "sign-in not sent: no remembered password"}));

// ----- Sign-out while an attempt runs

struct SignOutCase
{
    const char *scenario;
    const char *heldMethod;
    const char *heldPath;
    bool stepTwoSent;
};

class QVLoginToolSignOutTest : public QVLoginToolTest, public ::testing::WithParamInterface<SignOutCase>
{
};

// The user signs out while a silent sign-in waits for the server. The late answer must not sign the
// user back in: no session, user type or push tag comes back, and the attempt still reports once (the
// re-sign-in hook waits for it). Would catch an answer written after the sign-out cleared the session.
TEST_P(QVLoginToolSignOutTest, LateAnswerAfterSignOutSignsNobodyIn)
{
    const SignOutCase &c = GetParam();
    remember(kParentAccount, kPassword);
    sim::SimFault hold;
    hold.method = QString::fromLatin1(c.heldMethod);
    hold.path = QString::fromLatin1(c.heldPath);
    hold.hold = true;
    hold.times = 1;
    sim().addFault(hold);

    m_outcome = Outcome();
    QVLoginTool::initShowHUD(false, true)
        ->loginUseCurrentInfoWithResponseBlock([this](bool success, const QString &message) {
            ++m_outcome.calls;
            m_outcome.success = success;
            m_outcome.message = message;
        });
    ASSERT_TRUE(support::pumpUntil([this] { return simServer().heldCount() == 1; }));
    QVSignOut::clearSession();
    sim().releaseHeld();
    ASSERT_TRUE(support::pumpUntil([this] { return m_outcome.calls > 0; }));
    support::pumpEvents();

    EXPECT_EQ(m_outcome.calls, 1);
    EXPECT_FALSE(m_outcome.success);
    EXPECT_EQ(m_outcome.message, QString::fromUtf8(QVLoginTool::kSignedOutText));
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kRsessionidKey));
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kUserAllDataKey));
    EXPECT_TRUE(m_push->tags().isEmpty());
    EXPECT_TRUE(m_posted.isEmpty());
    EXPECT_EQ(!sim().requests(QStringLiteral("POST"), kAuthParents).isEmpty(), c.stepTwoSent);
}

INSTANTIATE_TEST_SUITE_P(
    HeldSteps, QVLoginToolSignOutTest,
    ::testing::Values(SignOutCase{"during step one", "GET", "brell_spring/rest/auth", false},
                      SignOutCase{"during step two", "POST", "brell_spring/rest/auth/parents", true}));

// ----- Remembered credentials

// A mistyped password on the sign-in screen must not replace working credentials; only a
// successful sign-in remembers what was typed, and it is in the password store by the time the
// block runs. Would catch credentials saved before the attempt and a block that runs before the
// password is kept.
TEST_F(QVLoginToolTest, CredentialsAreRememberedOnlyAfterSuccess)
{
    remember(kTeacherAccount, kPassword);

    EXPECT_FALSE(
        preLogin(kParentAccount, QStringLiteral("typo"), QVLoginTool::RememberLogin::OnSuccess).success);
    EXPECT_EQ(QVUserTool::defaultLoginName(), kTeacherAccount);
    EXPECT_EQ(rememberedPassword(), std::optional<QString>(kPassword));

    bool storedWhenBlockRan = false;
    run([&](QVLoginTool &tool, QVLoginTool::ResponseBlock block) {
        tool.preLoginWithUserName(
            kParentAccount, kPassword,
            [&, block](bool success, const QString &message) {
                storedWhenBlockRan = m_passwords->passwords().value(kParentAccount) == kPassword;
                block(success, message);
            },
            QVLoginTool::RememberLogin::OnSuccess);
    });
    EXPECT_TRUE(m_outcome.success);
    EXPECT_TRUE(storedWhenBlockRan);
    EXPECT_EQ(QVUserTool::defaultLoginName(), kParentAccount);
    EXPECT_EQ(rememberedPassword(), std::optional<QString>(kPassword));
    EXPECT_FALSE(m_passwords->passwords().contains(kTeacherAccount));

    // Without the request to remember, a successful sign-in leaves the remembered ones alone.
    EXPECT_TRUE(preLogin(kTeacherAccount, kPassword).success);
    EXPECT_EQ(QVUserTool::defaultLoginName(), kParentAccount);
}

using support::LogCapture;

bool holdsText(const QVariant &value, const QString &text)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (holdsText(it.value(), text))
                return true;
        return false;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &entry : value.toList())
            if (holdsText(entry, text))
                return true;
        return false;
    }
    return value.typeId() == QMetaType::QString && value.toString() == text;
}

// Neither the sign-in of an account without a school role (whose identity the engine builds itself)
// nor the remembering of its credentials leaves the password in a log line or in the settings
// store. Would catch the password kept in the synthesized identity, written under "uDefaultPsd" or
// logged with a request.
TEST_F(QVLoginToolTest, PasswordIsNeitherStoredNorLogged)
{
    LogCapture capture({HSHttpClientLog::kCategory});
    ASSERT_TRUE(preLogin(kNoSchoolRoleAccount, kPassword, QVLoginTool::RememberLogin::OnSuccess).success);
    ASSERT_TRUE(defaults().synchronize());

    EXPECT_FALSE(capture.text().contains(kPassword));
    EXPECT_FALSE(defaults().hasKey(QVDefaultsKeys::kDefaultPsdKey));
    for (const QString &name : defaults().allKeys())
        EXPECT_FALSE(holdsText(defaults().objectForKey(name), kPassword)) << name.toStdString();
}

// ----- Flags: notifications and the progress indicator

struct FlagCase
{
    const char *scenario;
    bool isShowHUD;
    bool notInitData;
    bool imDidLogin;
    QStringList posted;
};

class QVLoginToolFlagTest : public QVLoginToolTest, public ::testing::WithParamInterface<FlagCase>
{
};

// The caller's flags decide the start-load notification and the indicator, the IM flag decides the
// chat sign-in notification; the date is written in every case. Would catch a flag ignored or
// inverted and a date written only when notifications go out.
TEST_P(QVLoginToolFlagTest, FlagsChooseNotificationsAndIndicator)
{
    const FlagCase &c = GetParam();
    defaults().setBool(c.imDidLogin, QVDefaultsKeys::kImDidLoginKey);

    const Outcome outcome = run(
        [](QVLoginTool &tool, QVLoginTool::ResponseBlock block) {
            tool.preLoginWithUserName(kParentAccount, kPassword, std::move(block));
        },
        c.isShowHUD, c.notInitData);

    ASSERT_TRUE(outcome.success);
    EXPECT_EQ(m_posted, c.posted);
    EXPECT_TRUE(defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey));
    if (c.isShowHUD) {
        ASSERT_EQ(m_indicators.size(), 2) << "one indicator per step";
        for (const auto &[view, text] : std::as_const(m_indicators)) {
            EXPECT_EQ(view, &m_keyWindow);
            EXPECT_EQ(text, QStringLiteral("登录..."));
        }
    } else {
        EXPECT_TRUE(m_indicators.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Flags, QVLoginToolFlagTest,
    ::testing::Values(FlagCase{"sign-in screen", true, false, false, {kStartLoad, kLoginChat}},
                      FlagCase{"start-up, IM signed in", false, false, true, {kStartLoad}},
                      FlagCase{"re-sign-in after a refusal", true, true, false, {kLoginChat}},
                      FlagCase{"identity switch, IM signed in", true, true, true, {}}));

} // namespace
