// Who may sign in to the real Prosody: each account with the credential the bureau server (the
// in-process simulated server, which Prosody asks) issued with one of its sessions, and nobody with what
// the app and its settings hold. Where the bureau server issues no credentials, the configured shared
// password still signs in, on a Prosody that keeps it. An account the server deletes, or whose bureau
// session has ended, is signed out of instant messaging for good.

#include <memory>
#include <vector>

#include <sys/socket.h>

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

#include "../AppDelegateFixture.h"
#include "AppProsodySettings.h"
#include "SimDemoSeed.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVImCredential.h"
#include "core/messages/QVImBackend.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/XmppImClient.h"
#include "support/LogCapture.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

namespace {

using platform::ImError;
using platform::ImErrorOpt;
using platform::XmppImClient;

// What a client told its chat listener of its sign-ins.
struct SignInEar : platform::ImChatListener
{
    int removed = 0;
    int automaticTries = 0;
    std::optional<ImErrorOpt> automaticResult;
    void didRemovedFromServer() override { ++removed; }
    void willAutoLoginWithInfo(const QVariantMap &, const ImErrorOpt &) override { ++automaticTries; }
    void didAutoLoginWithInfo(const QVariantMap &, const ImErrorOpt &error) override
    {
        automaticResult = error;
    }
};

class ImCredentialProsodyTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
        ASSERT_TRUE(test::configureAppForProsody(server(), simServer())) << server().error().toStdString();
    }
    void TearDown() override
    {
        for (const auto &client : m_clients)
            client->removeChatListener(&m_ear);
        m_clients.clear();
        if (platform::XmppImClient *im =
                dynamic_cast<platform::XmppImClient *>(&platform::ImClient::instance()))
            im->removeChatListener(&m_ear);
        m_delegate.reset();
        test::releaseProsody(server());
        AppDelegateFixture::TearDown();
    }

    static support::ProsodyServer &server() { return support::ProsodyServer::shared(); }

    // A client of `on`, as any libstrophe client is: nothing of the app's but its settings.
    XmppImClient &client(support::ProsodyServer &on = server())
    {
        m_clients.push_back(std::make_unique<XmppImClient>(support::prosodyClientSettings(on)));
        XmppImClient &made = *m_clients.back();
        EXPECT_FALSE(made.registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
        made.addChatListener(&m_ear);
        return made;
    }

    // Signs in and waits for the answer: none when it succeeded.
    static ImErrorOpt signIn(XmppImClient &im, const QString &user, const QString &password)
    {
        bool done = false;
        ImErrorOpt error;
        im.asyncLogin(user, password, [&](const QVariantMap &, const ImErrorOpt &e) {
            done = true;
            error = e;
        });
        EXPECT_TRUE(support::pumpUntil([&] { return done; })) << "no answer to the sign-in";
        return error;
    }

    // A session of the simulated server for the identity, as its sign-in opens one: its id and the IM
    // credential of its answer.
    QPair<QString, QString> session(const QString &phone, int userType, qint64 schoolId)
    {
        const QVariantMap answer = sim().signIn(phone, userType, schoolId);
        EXPECT_FALSE(answer.value(QStringLiteral("imToken")).toString().isEmpty());
        return {answer.value(QStringLiteral("rsessionid")).toString(),
                answer.value(QStringLiteral("imToken")).toString()};
    }

    platform::XmppImClient &appClient()
    {
        return dynamic_cast<platform::XmppImClient &>(platform::ImClient::instance());
    }

    // The app with its XMPP client, signed in again by itself as `phone`'s parent identity at school 101.
    void launchSignedIn(const QString &phone)
    {
        ASSERT_TRUE(QVImBackend::install());
        m_im = nullptr; // the in-process client is gone
        appClient().addChatListener(&m_ear);
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(phone, QVUserTool::kUserTypeParent, 101));
        launch();
        m_delegate->applicationStateChanged(Qt::ApplicationActive);
        QINDRA_PUMP_UNTIL(appClient().isLoggedIn());
        QINDRA_PUMP_UNTIL(
            platform::UserDefaults::standardUserDefaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
    }

    QStringList filesHolding(const QByteArray &text) const
    {
        QStringList found;
        QDirIterator it(homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                found << file.fileName();
        }
        return found;
    }

    // Moves the clock on until a client's next try to sign in again by itself starts (each waits longer
    // than the one before), and waits for its result. The clock moves a second at a time, so that the
    // try's own deadline does not pass with it.
    void nextAutomaticTry()
    {
        const int tries = m_ear.automaticTries;
        m_ear.automaticResult.reset();
        for (int second = 0; second < 120 && m_ear.automaticTries == tries; ++second)
            advance(1000);
        ASSERT_GT(m_ear.automaticTries, tries) << "no try to sign in again";
        QINDRA_PUMP_UNTIL(m_ear.automaticResult.has_value());
    }

    // Cuts the connection of `im` (the only one this process holds to the server) under it.
    void dropConnection(XmppImClient &im)
    {
        const int socket = server().clientSocket();
        ASSERT_GE(socket, 0);
        ASSERT_EQ(::shutdown(socket, SHUT_RDWR), 0);
        QINDRA_PUMP_UNTIL(!im.isLoggedIn());
    }

    // Waits until the server has handled what `im` sent before, so that nothing of it is on its way.
    static void settle(XmppImClient &im)
    {
        bool answered = false;
        im.ping([&](bool yes) { answered = yes; });
        QINDRA_PUMP_UNTIL(answered);
    }

    std::vector<std::unique_ptr<XmppImClient>> m_clients;
    SignInEar m_ear;
};

struct StrangerCase
{
    const char *name;
    const char *account; // empty: the provisioning account
};

void PrintTo(const StrangerCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImCredentialStrangerTest : public ImCredentialProsodyTest,
                                 public ::testing::WithParamInterface<StrangerCase>
{
};

// A stranger's plain XMPP client with everything the app and its settings hold (the configured shared IM
// password, the default one or one a bureau chose that looks like a credential) signs in as nobody: not
// as a parent, a teacher or the owner of every class room. With one password for all, as before, it
// signed in as anyone and sent in their name.
TEST_P(ImCredentialStrangerTest, CannotSignInWithTheAppsSettings)
{
    const QString account = *GetParam().account ? QString::fromLatin1(GetParam().account) : server().admin();
    const QString configured = QVConfigrationTool::value(QVConfigrationTool::kImPassword);
    ASSERT_FALSE(configured.isEmpty());
    for (const QString &sharedPassword :
         {configured, QStringLiteral("a-shared-password-shaped-as-a-credential")}) {
        SCOPED_TRACE(sharedPassword.toStdString());
        XmppImClient &stranger = client();
        const ImErrorOpt error = signIn(stranger, account, sharedPassword);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, ImError::AuthenticationFailed) << error->description.toStdString();
        EXPECT_FALSE(stranger.isLoggedIn());
    }
}

INSTANTIATE_TEST_SUITE_P(Accounts, ImCredentialStrangerTest,
                         ::testing::Values(StrangerCase{"Parent", "3001"}, StrangerCase{"Teacher", "2001"},
                                           StrangerCase{"RoomOwner", ""}),
                         [](const auto &info) { return std::string(info.param.name); });

// The app signs in to Prosody with the credential of its own session, which Prosody checked with the
// bureau server: the check the server logged carries it, for the app user's IM account. It reaches no
// file of the app's home and no line of its log. Would catch the shared password sent in its place (the
// sign-in fails), a credential stored with the session, and one written to the console.
TEST_F(ImCredentialProsodyTest, TheAppSignsInWithTheCredentialOfItsSession)
{
    support::LogCapture console(
        {"qindra.services.im", "qindra.messages.im", "qindra.rest", "qindra.account.login"});
    const int standInChecks = server().standInChecks();
    ASSERT_NO_FATAL_FAILURE(launchSignedIn(QStringLiteral("13800000002")));
    EXPECT_EQ(appClient().loginInfo().value("username").toString(), "3001");

    const std::optional<QString> credential = QVImCredential::passwordFor(QStringLiteral("3001"));
    ASSERT_TRUE(credential && !credential->isEmpty());
    const QList<sim::SimLogEntry> checks =
        sim().requests(QStringLiteral("POST"), QStringLiteral("brell_spring/rest/im/check"));
    ASSERT_FALSE(checks.isEmpty());
    EXPECT_EQ(checks.last().value(QStringLiteral("account")), "3001");
    EXPECT_EQ(checks.last().value(QStringLiteral("imToken")), *credential);
    EXPECT_EQ(checks.last().status, 200);
    EXPECT_EQ(server().standInChecks(), standInChecks) << "Prosody asked someone else than the bureau server";

    EXPECT_EQ(filesHolding(credential->toUtf8()), QStringList());
    EXPECT_FALSE(console.text().contains(*credential));
}

struct EndCase
{
    const char *name;
    bool expires; // else the session is signed out
};

void PrintTo(const EndCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImCredentialEndTest : public ImCredentialProsodyTest, public ::testing::WithParamInterface<EndCase>
{
};

// A credential lives as long as its bureau session: once the session is signed out or has expired, it
// signs in nobody, and a client signed in with it cannot come back by reconnecting after a drop: the one
// try is refused, the client reports itself removed from the server and tries no more. Would catch a
// credential that outlives its session, a reconnection that skips the check, and a client that goes on
// trying a refused credential for ever.
TEST_P(ImCredentialEndTest, AnEndedSessionsCredentialSignsInNoMore)
{
    qint64 bureauTime = 0;
    simServer().sessions().setClock([&bureauTime] { return bureauTime; });
    const auto [sessionId, credential] =
        session(QStringLiteral("13800000006"), QVUserTool::kUserTypeParent, 102);
    XmppImClient &signedIn = client();
    ASSERT_FALSE(signIn(signedIn, QStringLiteral("3002"), credential));

    if (GetParam().expires)
        bureauTime += sim::SimSessionStore::kDefaultIdleLimitMSecs;
    else
        ASSERT_TRUE(simServer().sessions().end(sessionId));
    XmppImClient &later = client();
    const ImErrorOpt refused = signIn(later, QStringLiteral("3002"), credential);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, ImError::AuthenticationFailed);

    // The first client's connection drops; its try to sign in again is refused, and it is the last.
    ASSERT_NO_FATAL_FAILURE(dropConnection(signedIn));
    ASSERT_NO_FATAL_FAILURE(nextAutomaticTry());
    ASSERT_TRUE(*m_ear.automaticResult);
    EXPECT_EQ((*m_ear.automaticResult)->code, ImError::AuthenticationFailed);
    QINDRA_PUMP_UNTIL(m_ear.removed == 1);
    for (int i = 0; i < 5; ++i) {
        advance(2 * 60 * 1000);
        support::pumpEvents();
    }
    EXPECT_EQ(m_ear.automaticTries, 1);
    EXPECT_FALSE(signedIn.isLoggedIn());
}

INSTANTIATE_TEST_SUITE_P(Ends, ImCredentialEndTest,
                         ::testing::Values(EndCase{"SignedOut", false}, EndCase{"Expired", true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The app signed in to the bureau again while its client was signed in (its session had expired, say):
// the new session's credential, handed to the client, is the one it comes back with after a drop. And a
// bureau server that cannot answer Prosody's check (it is down) is no refusal: the client keeps trying
// until it answers. Would catch a client that reconnects with the credential of an ended session, and
// one that gives up (or is told it was removed) while the bureau server is away.
TEST_F(ImCredentialProsodyTest, TheClientComesBackWithTheRenewedCredentialOnceTheBureauAnswers)
{
    const auto [firstSession, first] =
        session(QStringLiteral("13800000006"), QVUserTool::kUserTypeParent, 102);
    XmppImClient &signedIn = client();
    ASSERT_FALSE(signIn(signedIn, QStringLiteral("3002"), first));
    // The app's next session; the renewal of another account is none of this client's.
    const QString renewed = session(QStringLiteral("13800000006"), QVUserTool::kUserTypeParent, 102).second;
    signedIn.renewPassword(QStringLiteral("3002"), renewed);
    signedIn.renewPassword(QStringLiteral("2001"), QStringLiteral("not-this-accounts-credential"));
    ASSERT_TRUE(simServer().sessions().end(firstSession));

    // The bureau server is away: Prosody cannot check, and says so.
    ASSERT_TRUE(server().checkCredentialsWith(QStringLiteral("http://127.0.0.1:9")))
        << server().error().toStdString();
    ASSERT_NO_FATAL_FAILURE(dropConnection(signedIn));
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(nextAutomaticTry());
        ASSERT_TRUE(*m_ear.automaticResult);
        EXPECT_EQ((*m_ear.automaticResult)->code, ImError::ServerNotReachable);
    }
    EXPECT_EQ(m_ear.removed, 0);

    ASSERT_TRUE(server().checkCredentialsWith(simServer().baseUrl())) << server().error().toStdString();
    ASSERT_NO_FATAL_FAILURE(nextAutomaticTry());
    EXPECT_FALSE(*m_ear.automaticResult);
    EXPECT_TRUE(signedIn.isLoggedIn());
}

// A credential signs in the account of its session and no other: the parent's not as a teacher or
// another parent, the teacher's not as the parent. Would catch a check that asks only whether the
// credential exists.
TEST_F(ImCredentialProsodyTest, OneAccountsCredentialSignsInNoOther)
{
    const QString parents = session(QStringLiteral("13800000006"), QVUserTool::kUserTypeParent, 102).second;
    const QString teachers = session(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher, 101).second;
    struct Attempt
    {
        QString account;
        QString credential;
        bool signsIn;
    };
    for (const Attempt &attempt :
         {Attempt{"2001", parents, false}, Attempt{"3001", parents, false}, Attempt{"3002", teachers, false},
          Attempt{"3002", parents, true}, Attempt{"2001", teachers, true}}) {
        SCOPED_TRACE(attempt.account.toStdString() +
                     (attempt.credential == parents ? " (parent's)" : " (teacher's)"));
        XmppImClient &im = client();
        const ImErrorOpt error = signIn(im, attempt.account, attempt.credential);
        EXPECT_EQ(!error, attempt.signsIn) << (error ? error->description.toStdString() : std::string());
        if (error) {
            EXPECT_EQ(error->code, ImError::AuthenticationFailed);
        }
    }
}

// A bureau server that issues no credentials leaves the app as it was: it signs in to a Prosody that keeps
// one password for all with the configured one. Would catch an app that signs in only with an issued
// credential.
TEST_F(ImCredentialProsodyTest, TheSharedPasswordStillSignsInWhereTheServerIssuesNone)
{
    support::ProsodyServer &shared = support::ProsodyServer::withSharedPassword();
    ASSERT_TRUE(shared.isRunning()) << shared.error().toStdString();
    simServer().setImAuthSecret({});
    QVConfigrationTool::setValue(QVConfigrationTool::kImPort, QString::number(shared.port()));
    QVConfigrationTool::setValue(QVConfigrationTool::kImDomain, shared.domain());
    QVConfigrationTool::setValue(QVConfigrationTool::kImRoomsDomain, shared.roomsDomain());
    QVConfigrationTool::setValue(QVConfigrationTool::kImTrustedCertificate, shared.certificatePath());
    QVConfigrationTool::setValue(QVConfigrationTool::kImPassword, shared.sharedPassword());

    ASSERT_NO_FATAL_FAILURE(launchSignedIn(QStringLiteral("13800000002")));
    EXPECT_EQ(appClient().loginInfo().value("username").toString(), "3001");
    EXPECT_EQ(QVImCredential::passwordFor(QStringLiteral("3001")), std::nullopt);
}

// The server deletes the account of a signed-in app: it ends the session as not authorized, which the
// client reports as removed from the server, and the app records itself signed out of instant messaging.
// Nothing tries to sign in again, however long the app runs. The client took the end for a dropped
// connection before and tried again for ever. (The account is made again at the end, for the tests after.)
TEST_F(ImCredentialProsodyTest, ADeletedAccountIsSignedOutForGood)
{
    ASSERT_NO_FATAL_FAILURE(launchSignedIn(QStringLiteral("13800000008")));
    ASSERT_EQ(appClient().loginInfo().value("username").toString(), "3004");
    struct MakeAgain
    {
        ~MakeAgain()
        {
            EXPECT_TRUE(server().createAccount(QStringLiteral("3004"))) << server().error().toStdString();
        }
    } makeAgain;
    // Nothing of the client's on its way: an answer crossing the server's end of the stream would
    // have the connection reset before the end is read.
    settle(appClient());
    ASSERT_TRUE(server().deleteAccount(QStringLiteral("3004"))) << server().error().toStdString();

    QINDRA_PUMP_UNTIL(m_ear.removed == 1);
    QINDRA_PUMP_UNTIL(
        !platform::UserDefaults::standardUserDefaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
    EXPECT_FALSE(appClient().isLoggedIn());
    for (int i = 0; i < 5; ++i) {
        advance(2 * 60 * 1000);
        support::pumpEvents();
    }
    EXPECT_EQ(m_ear.automaticTries, 0);
    EXPECT_FALSE(appClient().isLoggedIn());
    EXPECT_EQ(appClient().connectionState(), platform::ImConnectionState::Disconnected);
}

// The app against the Prosody that asks about a signed-in stream's credential again every second.
class ImCredentialRecheckTest : public ImCredentialProsodyTest
{
protected:
    void SetUp() override
    {
        ImCredentialProsodyTest::SetUp();
        ASSERT_TRUE(rechecking().isRunning()) << rechecking().error().toStdString();
        ASSERT_TRUE(test::configureAppForProsody(rechecking(), simServer()))
            << rechecking().error().toStdString();
    }
    void TearDown() override
    {
        ImCredentialProsodyTest::TearDown();
        test::releaseProsody(rechecking());
    }

    static support::ProsodyServer &rechecking() { return support::ProsodyServer::rechecking(); }

    // The bureau session the app's requests carry.
    static QString appSession()
    {
        return platform::UserDefaults::standardUserDefaults().stringForKey(
            QString::fromLatin1(QVDefaultsKeys::kRsessionidKey));
    }
    // The checks of `credential` Prosody asked the bureau server.
    int checksOf(const QString &credential)
    {
        int count = 0;
        for (const sim::SimLogEntry &check :
             sim().requests(QStringLiteral("POST"), QStringLiteral("brell_spring/rest/im/check")))
            count += check.value(QStringLiteral("imToken")) == credential ? 1 : 0;
        return count;
    }
    // What Prosody asked the bureau server, in order, for a failure's message: whose credential each
    // check carried and what it was answered.
    std::string checksAsked(const QString &first, const QString &renewed)
    {
        std::string told;
        for (const sim::SimLogEntry &check :
             sim().requests(QStringLiteral("POST"), QStringLiteral("brell_spring/rest/im/check"))) {
            const QString token = check.value(QStringLiteral("imToken"));
            told += token == first ? "first" : token == renewed ? "renewed" : "other";
            told += ':' + std::to_string(check.status) + ' ';
        }
        return told;
    }
};

// How the bureau session of a signed-in app ends, and whether its instant messaging must end with it.
struct BureauEndCase
{
    const char *name;
    enum { SignedOut, Expired, Evicted, StillOpen, CannotAnswer } end;
    bool signsOut;
};

void PrintTo(const BureauEndCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImCredentialBureauEndTest : public ImCredentialRecheckTest,
                                  public ::testing::WithParamInterface<BureauEndCase>
{
};

// The bureau session of a signed-in app ends (signed out with DELETE rest/auth, expired, or evicted by
// newer sessions): the IM server ends the stream made with its credential, as not authorized, and the
// app is signed out of instant messaging as after a removal, for good. While the session is open, or
// while the bureau server cannot answer, the stream stays, however often it is asked about. Would catch
// a credential checked only at sign-in (the stream outlived its session), and a check that ends
// streams whenever the bureau server does not answer.
TEST_P(ImCredentialBureauEndTest, EndsTheStreamOfItsCredential)
{
    qint64 bureauTime = 0;
    simServer().sessions().setClock([&bureauTime] { return bureauTime; });
    ASSERT_NO_FATAL_FAILURE(launchSignedIn(QStringLiteral("13800000002")));
    ASSERT_EQ(appClient().loginInfo().value("username").toString(), "3001");
    const std::optional<QString> credential = QVImCredential::passwordFor(QStringLiteral("3001"));
    ASSERT_TRUE(credential && !credential->isEmpty());
    // Nothing of the client's on its way: an answer crossing the server's end of the stream would have
    // the connection reset before the end is read.
    settle(appClient());

    switch (GetParam().end) {
    case BureauEndCase::SignedOut:
        ASSERT_TRUE(simServer().sessions().end(appSession()));
        break;
    case BureauEndCase::Expired:
        bureauTime += sim::SimSessionStore::kDefaultIdleLimitMSecs;
        break;
    case BureauEndCase::Evicted:
        simServer().sessions().setMaxSessions(1);
        ASSERT_FALSE(sim().signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher, 101).isEmpty());
        break;
    case BureauEndCase::StillOpen:
        break;
    case BureauEndCase::CannotAnswer:
        ASSERT_TRUE(simServer().sessions().end(appSession()));
        simServer().addFault(support::answerWith(QStringLiteral("POST"),
                                                 QStringLiteral("brell_spring/rest/im/check"), 503, "{}"));
        break;
    }
    if (GetParam().signsOut) {
        QINDRA_PUMP_UNTIL(m_ear.removed == 1);
        QINDRA_PUMP_UNTIL(
            !platform::UserDefaults::standardUserDefaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
        for (int i = 0; i < 5; ++i) {
            advance(2 * 60 * 1000);
            support::pumpEvents();
        }
        EXPECT_EQ(m_ear.automaticTries, 0);
        EXPECT_FALSE(appClient().isLoggedIn());
    } else {
        const int asked = checksOf(*credential);
        QINDRA_PUMP_UNTIL(checksOf(*credential) >= asked + 3);
        settle(appClient());
        EXPECT_TRUE(appClient().isLoggedIn());
        EXPECT_EQ(m_ear.removed, 0);
        EXPECT_EQ(m_ear.automaticTries, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Ends, ImCredentialBureauEndTest,
                         ::testing::Values(BureauEndCase{"SignedOut", BureauEndCase::SignedOut, true},
                                           BureauEndCase{"Expired", BureauEndCase::Expired, true},
                                           BureauEndCase{"Evicted", BureauEndCase::Evicted, true},
                                           BureauEndCase{"StillOpen", BureauEndCase::StillOpen, false},
                                           BureauEndCase{"CannotAnswer", BureauEndCase::CannotAnswer, false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The app signed in to the bureau again (its session had expired, say) while its stream went on: when
// the old session's end ends the stream, the client comes back with the new session's credential
// instead of signing out. Would catch a client that took the end of a credential it had already
// replaced for the end of the account's instant messaging.
TEST_F(ImCredentialRecheckTest, AStreamOfAReplacedCredentialComesBackWithTheNewOne)
{
    ASSERT_NO_FATAL_FAILURE(launchSignedIn(QStringLiteral("13800000002")));
    const std::optional<QString> first = QVImCredential::passwordFor(QStringLiteral("3001"));
    ASSERT_TRUE(first && !first->isEmpty());
    settle(appClient());
    const QString oldSession = appSession();
    ASSERT_NO_FATAL_FAILURE(actAs(sim::demo::kParentAccount, QVUserTool::kUserTypeParent, 101));
    const std::optional<QString> renewed = QVImCredential::passwordFor(QStringLiteral("3001"));
    ASSERT_TRUE(renewed && !renewed->isEmpty() && *renewed != *first);
    ASSERT_TRUE(simServer().sessions().end(oldSession));

    QINDRA_PUMP_UNTIL(!appClient().isLoggedIn() || m_ear.removed > 0);
    ASSERT_NO_FATAL_FAILURE(nextAutomaticTry());
    EXPECT_FALSE(*m_ear.automaticResult);
    EXPECT_TRUE(appClient().isLoggedIn());
    EXPECT_EQ(m_ear.removed, 0);
    EXPECT_GT(checksOf(*renewed), 0) << "checks asked: " << checksAsked(*first, *renewed);
}

} // namespace
