#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <sys/socket.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>

#include <gtest/gtest.h>

#include "platform/net/LoopbackGuard.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/StropheLibrary.h"
#include "platform/services/XmppImClient.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

using platform::ImChatListener;
using platform::ImConnectionState;
using platform::ImError;
using platform::ImErrorOpt;
using platform::XmppImClient;

namespace {

// What a client told its chat listener.
struct RecordingListener : ImChatListener
{
    int loginsFromOtherDevice = 0;
    int removedFromServer = 0;
    int logoffs = 0;
    int autoLoginsAnnounced = 0;
    std::optional<ImErrorOpt> autoLoginResult;
    QList<ImConnectionState> states;
    QList<QList<platform::ImGroup>> groupUpdates;

    void didLoginFromOtherDevice() override { ++loginsFromOtherDevice; }
    void didRemovedFromServer() override { ++removedFromServer; }
    void didLogoffWithError(const ImErrorOpt &) override { ++logoffs; }
    void willAutoLoginWithInfo(const QVariantMap &, const ImErrorOpt &) override { ++autoLoginsAnnounced; }
    void didAutoLoginWithInfo(const QVariantMap &, const ImErrorOpt &error) override
    {
        autoLoginResult = error;
    }
    void didConnectionStateChanged(ImConnectionState state) override { states.append(state); }
    void didUpdateGroupList(const QList<platform::ImGroup> &groups, const ImErrorOpt &) override
    {
        groupUpdates.append(groups);
    }
};

struct LoginResult
{
    bool done = false;
    QVariantMap info;
    ImErrorOpt error;
};

// Each test has its own app home; the accounts live in the shared Prosody of the test program.
class XmppImClientTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        ASSERT_TRUE(server().isRunning()) << server().error().toStdString();
    }

    void TearDown() override
    {
        for (auto &client : m_clients) {
            for (RecordingListener *listener : m_listeners)
                client->removeChatListener(listener);
        }
        m_clients.clear();
        AppHomeFixture::TearDown();
    }

    static support::ProsodyServer &server() { return support::ProsodyServer::shared(); }

    XmppImClient::Settings settings() const { return support::prosodyClientSettings(server()); }

    XmppImClient &makeClient(const XmppImClient::Settings &s, RecordingListener *listener = nullptr)
    {
        m_clients.push_back(std::make_unique<XmppImClient>(s));
        XmppImClient &client = *m_clients.back();
        EXPECT_FALSE(client.registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
        if (listener) {
            client.addChatListener(listener);
            m_listeners.append(listener);
        }
        return client;
    }

    // Signs in and waits for the answer. Where the server may never answer (`mayNotAnswer`), the client
    // gives up after its sign-in deadline, which the manual clock passes after a moment; with a server
    // that answers, the clock stays, as a crowded machine may take longer than any moment to answer, and
    // a deadline passed meanwhile would fail a good sign-in.
    LoginResult login(XmppImClient &client, const QString &user, const QString &password,
                      bool mayNotAnswer = false)
    {
        LoginResult result;
        client.asyncLogin(user, password, [&](const QVariantMap &info, const ImErrorOpt &error) {
            result = {true, info, error};
        });
        if (mayNotAnswer && !support::pumpUntil([&] { return result.done; }, 1500))
            advance(30000);
        EXPECT_TRUE(support::pumpUntil([&] { return result.done; })) << "no answer to the sign-in";
        return result;
    }

    std::vector<std::unique_ptr<XmppImClient>> m_clients;
    QList<RecordingListener *> m_listeners;
};

struct SignInCase
{
    const char *name;
    const char *user;
    bool rightPassword;
    enum Change { None, UntrustedCertificate, ClosedPort, NothingListens } change;
    int expectedError;             // 0: signed in
    const char *credentialOf = ""; // the account whose credential is given; empty: the user's own
};

class XmppImClientSignInTest : public XmppImClientTest, public ::testing::WithParamInterface<SignInCase>
{
};

// A sign-in succeeds only for an account with the credential the bureau issued it, over TLS with the
// trusted certificate: a client that skipped verification or took any answer as success fails here.
// An account the bureau vouches for signs in though nobody provisioned it (the server makes it); one
// signing in with another account's credential does not. A server that is not there is told from a
// refused password, as only the former is worth retrying.
TEST_P(XmppImClientSignInTest, SignsInOnlyWithTheRightAccountAndServer)
{
    const SignInCase &c = GetParam();
    XmppImClient::Settings s = settings();
    if (c.change == SignInCase::UntrustedCertificate) {
        // A certificate of another server, made for this test.
        const QString key = homePath() + QStringLiteral("/other.key");
        const QString cert = homePath() + QStringLiteral("/other.crt");
        ASSERT_EQ(QProcess::execute(QStringLiteral("openssl"),
                                    {"req", "-x509", "-newkey", "ec", "-pkeyopt",
                                     "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj",
                                     "/CN=" + server().domain(), "-keyout", key, "-out", cert}),
                  0);
        s.trustedCertificate = cert;
    } else if (c.change == SignInCase::ClosedPort) {
        s.port = server().httpPort(); // listens, but speaks HTTP, not XMPP
    } else if (c.change == SignInCase::NothingListens) {
        // A port that was free a moment ago: the connection is refused, as with the server down.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        s.port = probe.serverPort();
    }
    RecordingListener listener;
    XmppImClient &client = makeClient(s, &listener);
    const LoginResult result = login(
        client, c.user,
        c.rightPassword ? server().credential(QString::fromLatin1(*c.credentialOf ? c.credentialOf : c.user))
                        : QStringLiteral("wrong-password"),
        c.change == SignInCase::ClosedPort);
    ASSERT_TRUE(result.done);
    if (c.expectedError == 0) {
        ASSERT_FALSE(result.error) << result.error->description.toStdString();
        EXPECT_EQ(result.info.value("username").toString(), c.user);
        EXPECT_TRUE(client.isLoggedIn());
        EXPECT_EQ(listener.states, QList<ImConnectionState>{ImConnectionState::Connected});
        // Signed in, the client waits on its socket instead of waking the process on a timer.
        EXPECT_FALSE(client.isStepping());
    } else {
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->code, c.expectedError) << result.error->description.toStdString();
        EXPECT_FALSE(client.isLoggedIn());
        EXPECT_TRUE(result.info.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, XmppImClientSignInTest,
    ::testing::Values(
        SignInCase{"Teacher", "2001", true, SignInCase::None, 0},
        SignInCase{"WrongPassword", "3001", false, SignInCase::None, ImError::AuthenticationFailed},
        SignInCase{"AccountNobodyProvisioned", "4998", true, SignInCase::None, 0},
        SignInCase{"UnknownAccount", "999", true, SignInCase::None, ImError::AuthenticationFailed, "3001"},
        SignInCase{"UntrustedCertificate", "3001", true, SignInCase::UntrustedCertificate,
                   ImError::ServerNotReachable},
        SignInCase{"NotAnXmppServer", "3001", true, SignInCase::ClosedPort, ImError::ServerNotReachable},
        SignInCase{"NoServer", "3001", true, SignInCase::NothingListens, ImError::ServerNotReachable}),
    [](const auto &info) { return std::string(info.param.name); });

// The groups are the account's class rooms: a parent's come from the classes of its children, and an
// account without children has none. A client listing every room, or the rooms of another account,
// fails here.
TEST_F(XmppImClientTest, GroupsAreTheClassRoomsOfTheAccount)
{
    struct Case
    {
        const char *user;
        QStringList groupIds;
    };
    for (const Case &c : {Case{"3001", {"142563001011", "142563001012"}},
                          Case{"2102", {"142563001021", "142563001022"}}, Case{"3003", {}}}) {
        SCOPED_TRACE(c.user);
        RecordingListener listener;
        XmppImClient &client = makeClient(settings(), &listener);
        ASSERT_FALSE(login(client, c.user, server().credential(c.user)).error);
        bool done = false;
        QList<platform::ImGroup> groups;
        ImErrorOpt error;
        client.asyncFetchMyGroupsList([&](const QList<platform::ImGroup> &g, const ImErrorOpt &e) {
            done = true;
            groups = g;
            error = e;
        });
        QINDRA_PUMP_UNTIL(done);
        ASSERT_FALSE(error) << error->description.toStdString();
        QStringList ids;
        for (const platform::ImGroup &group : groups)
            ids << group.groupId;
        ids.sort();
        EXPECT_EQ(ids, c.groupIds);
        for (const platform::ImGroup &group : groups) {
            if (group.groupId == QLatin1String("142563001011")) {
                EXPECT_EQ(group.groupSubject, QStringLiteral("一年级(1)班"));
            }
        }
        EXPECT_EQ(client.groupList().size(), c.groupIds.size());
    }
}

// The account's list of groups is asked for again and again while its stream is young: at the sign-in,
// and at each group screen that the list lacks. The server answers those from the bureau server's yes
// of the sign-in, which it keeps for its recheck interval (30 s here, longer than the test): it asked
// the bureau server at every query, and had the answer wait on it. The list stays the account's.
TEST_F(XmppImClientTest, GroupListsWithinTheRecheckIntervalAskTheBureauNoMore)
{
    RecordingListener listener;
    XmppImClient &client = makeClient(settings(), &listener);
    const int checksBefore = server().standInChecks();
    ASSERT_FALSE(login(client, QStringLiteral("3001"), server().credential(QStringLiteral("3001"))).error);
    const int checksAtSignIn = server().standInChecks();
    EXPECT_EQ(checksAtSignIn, checksBefore + 1);
    for (int query = 0; query < 4; ++query) {
        bool done = false;
        QList<platform::ImGroup> groups;
        client.asyncFetchMyGroupsList([&](const QList<platform::ImGroup> &g, const ImErrorOpt &error) {
            done = true;
            groups = g;
            EXPECT_FALSE(error);
        });
        QINDRA_PUMP_UNTIL(done);
        EXPECT_EQ(groups.size(), 2) << query;
    }
    EXPECT_EQ(server().standInChecks(), checksAtSignIn) << "the bureau server was asked again";
}

// One fixed resource: signing the same account in on a second device signs out the first, which is
// told so; the second stays signed in.
TEST_F(XmppImClientTest, ASecondSignInReplacesTheFirst)
{
    RecordingListener first;
    RecordingListener second;
    XmppImClient &a = makeClient(settings(), &first);
    XmppImClient &b = makeClient(settings(), &second);
    ASSERT_FALSE(login(a, "3002", server().credential("3002")).error);
    ASSERT_FALSE(login(b, "3002", server().credential("3002")).error);
    QINDRA_PUMP_UNTIL(first.loginsFromOtherDevice == 1);
    EXPECT_FALSE(a.isLoggedIn());
    EXPECT_TRUE(b.isLoggedIn());
    EXPECT_EQ(second.loginsFromOtherDevice, 0);
    // The replaced client does not fight back by signing in again.
    advance(120000);
    support::pumpEvents();
    EXPECT_FALSE(a.isLoggedIn());
    EXPECT_TRUE(b.isLoggedIn());
    EXPECT_EQ(second.loginsFromOtherDevice, 0);
}

// The server deletes the account of a signed-in client and so ends its session as not authorized. The
// client reports it removed from the server (not signed in elsewhere), forgets the automatic sign-in of
// the next start and never tries to sign in again. Taken for a dropped connection, as before, the end
// had it try again for ever with a password that could only be refused.
TEST_F(XmppImClientTest, ADeletedAccountIsReportedRemovedAndNeverTriedAgain)
{
    const QString account = QStringLiteral("4901");
    ASSERT_TRUE(server().createAccount(account)) << server().error().toStdString();
    RecordingListener listener;
    XmppImClient &client = makeClient(settings(), &listener);
    client.setIsAutoLoginEnabled(true);
    ASSERT_FALSE(login(client, account, server().credential(account)).error);
    ASSERT_TRUE(QFile::exists(XmppImClient::sessionFilePath()));

    ASSERT_TRUE(server().deleteAccount(account)) << server().error().toStdString();
    QINDRA_PUMP_UNTIL(listener.removedFromServer == 1);
    EXPECT_EQ(listener.loginsFromOtherDevice, 0);
    EXPECT_FALSE(client.isLoggedIn());
    EXPECT_TRUE(client.loginInfo().isEmpty());
    EXPECT_FALSE(QFile::exists(XmppImClient::sessionFilePath()));
    for (int i = 0; i < 5; ++i) {
        advance(2 * 60 * 1000);
        support::pumpEvents();
    }
    EXPECT_EQ(listener.autoLoginsAnnounced, 0);
    EXPECT_FALSE(client.isLoggedIn());
    EXPECT_EQ(listener.states.last(), ImConnectionState::Disconnected);
}

// Sign-off ends the session at the server and forgets the automatic sign-in; a later launch in the
// same home signs in by itself only while it is remembered, and the remembered session never holds
// the password.
TEST_F(XmppImClientTest, AutomaticSignInFollowsSignInAndSignOff)
{
    {
        XmppImClient &client = makeClient(settings());
        client.setIsAutoLoginEnabled(true);
        ASSERT_FALSE(login(client, "2002", server().credential("2002")).error);
        QFile session(XmppImClient::sessionFilePath());
        ASSERT_TRUE(session.open(QIODevice::ReadOnly));
        EXPECT_FALSE(session.readAll().contains(server().credential("2002").toUtf8()));
    }
    m_clients.clear();

    RecordingListener relaunched;
    XmppImClient::Settings relaunchedSettings = settings();
    relaunchedSettings.autoLoginPassword = server().credential("2002");
    XmppImClient &again = makeClient(relaunchedSettings, &relaunched);
    EXPECT_TRUE(again.isAutoLoginEnabled());
    again.applicationDidFinishLaunchingWithOptions({});
    QINDRA_PUMP_UNTIL(relaunched.autoLoginResult.has_value());
    EXPECT_FALSE(*relaunched.autoLoginResult);
    EXPECT_EQ(relaunched.autoLoginsAnnounced, 1);
    EXPECT_EQ(again.loginInfo().value("username").toString(), "2002");

    bool loggedOff = false;
    again.asyncLogoff(true, [&](const QVariantMap &, const ImErrorOpt &error) {
        EXPECT_FALSE(error);
        loggedOff = true;
    });
    QINDRA_PUMP_UNTIL(loggedOff);
    EXPECT_FALSE(again.isLoggedIn());
    EXPECT_FALSE(again.isStepping());
    EXPECT_EQ(relaunched.logoffs, 1);
    EXPECT_EQ(relaunched.states.last(), ImConnectionState::Disconnected);
    m_clients.clear();

    RecordingListener third;
    XmppImClient &afterSignOff = makeClient(settings(), &third);
    afterSignOff.applicationDidFinishLaunchingWithOptions({});
    support::pumpEvents();
    EXPECT_EQ(third.autoLoginsAnnounced, 0);
    EXPECT_FALSE(afterSignOff.isLoggedIn());
}

// A connection closed under the client, then a send: the write fails with EPIPE, which raises
// SIGPIPE. The client survives it on its own, with SIGPIPE at its default action (which ends the
// process) rather than ignored as the app's event loop has it, and takes the connection as lost. Runs
// in a child process, which the signal would end.
TEST_F(XmppImClientTest, ASendOnAClosedConnectionDoesNotEndTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            std::signal(SIGPIPE, SIG_DFL);
            XmppImClient client(settings());
            client.registerWithAppKey(QStringLiteral("qindra#test"), QString(), {});
            bool signedIn = false;
            client.asyncLogin(QStringLiteral("3003"), server().credential(QStringLiteral("3003")),
                              [&](const QVariantMap &, const ImErrorOpt &error) { signedIn = !error; });
            // The waits are the usual ones: under the address checker on a busy machine a sign-in in
            // the child has taken over five seconds.
            if (!support::pumpUntil([&] { return signedIn; }))
                std::_Exit(2);
            // The connection ends for writing, as one the server has closed: the next write fails.
            const int fd = server().clientSocket();
            if (fd < 0 || ::shutdown(fd, SHUT_WR) != 0)
                std::_Exit(3);
            std::optional<bool> answered;
            client.ping([&](bool a) { answered = a; });
            if (!support::pumpUntil([&] { return answered.has_value(); }))
                std::_Exit(4);
            std::_Exit(*answered ? 5 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

// Making the client opens no library; its first sign-in does. Without the library no sign-in can work:
// one that cannot be opened fails the sign-in with its name, as the sign-in's own error, and nothing is
// retried. Runs in a process of its own (a death test that ends cleanly), as a test before it may have
// opened the real library; it needs no server, as it never gets as far as connecting.
class XmppImClientLibraryTest : public support::AppHomeFixture
{
};

TEST_F(XmppImClientLibraryTest, AMissingLibraryFailsTheSignInWithItsName)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            platform::strophe::setFileName(QStringLiteral("libqindra-no-such-strophe.so.0"));
            XmppImClient::Settings settings;
            settings.host = QStringLiteral("127.0.0.1");
            settings.port = 1;
            settings.domain = QStringLiteral("qindra.test");
            XmppImClient client(settings);
            client.registerWithAppKey(QStringLiteral("qindra#test"), QString(), {});
            RecordingListener listener;
            client.addChatListener(&listener);
            int failures = 0;
            const auto check = [&](bool good, const char *what) {
                if (!good) {
                    std::fprintf(stderr, "%s\n", what);
                    ++failures;
                }
            };
            check(!platform::strophe::isLoaded(), "the library was opened before any sign-in");
            LoginResult result;
            client.asyncLogin(QStringLiteral("someone"), QStringLiteral("secret"),
                              [&](const QVariantMap &info, const ImErrorOpt &error) {
                                  result = {true, info, error};
                              });
            check(support::pumpUntil([&] { return result.done; }, 3000), "no answer to the sign-in");
            check(result.error && result.error->code == ImError::General &&
                      result.error->description.contains(QStringLiteral("libqindra-no-such-strophe.so.0")),
                  "the sign-in did not fail with the library's name");
            check(!platform::strophe::isLoaded(), "a missing library counts as loaded");
            support::pumpEvents();
            check(listener.autoLoginsAnnounced == 0, "a failed library was retried");
            client.removeChatListener(&listener);
            std::fflush(stderr);
            std::_Exit(failures == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// Under the tests' loopback guard, a sign-in to an IM host beyond loopback (or to none, which would have
// the library look up the domain's service records) fails as a server out of reach, with the guard's
// warning, before the library looks any name up. Without the refusal no warning comes, and the library
// would ask the resolver.
class XmppImClientLoopbackGuardTest : public support::AppHomeFixture,
                                      public ::testing::WithParamInterface<const char *>
{
};

TEST_P(XmppImClientLoopbackGuardTest, ASignInBeyondLoopbackIsRefused)
{
    ASSERT_TRUE(platform::LoopbackGuard::isOn()) << "the test main runs every test under the guard";
    support::ExpectWarning refusal(QString::fromLatin1(platform::LoopbackGuard::kRefusal));
    XmppImClient::Settings settings;
    settings.host = QString::fromUtf8(GetParam());
    settings.port = 5222;
    settings.domain = QStringLiteral("qindra-bureau.cn");
    XmppImClient client(settings);
    EXPECT_FALSE(client.registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
    LoginResult result;
    client.asyncLogin(QStringLiteral("2001"), QStringLiteral("secret"),
                      [&](const QVariantMap &info, const ImErrorOpt &error) {
                          result = {true, info, error};
                      });
    ASSERT_TRUE(support::pumpUntil([&] { return result.done; }, 3000)) << "no answer to the sign-in";
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code, ImError::ServerNotReachable) << result.error->description.toStdString();
    EXPECT_FALSE(client.isLoggedIn());
    EXPECT_EQ(refusal.count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Hosts, XmppImClientLoopbackGuardTest, ::testing::Values("im.qindra-bureau.cn", ""));
