// The executable `qindra` itself, signed in to a real Prosody, and what its end leaves behind.

#include <csignal>

#include <sys/types.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include "../QindraProcess.h"
#include "SimDemoSeed.h"
#include "app/QVScriptedRun.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/ImStore.h"
#include "platform/services/XmppImClient.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/SimServerFixture.h"

namespace {

// The peer of a test: a client whose own copies say which messages the app's receipts answered.
class QuitTestPeer : public platform::XmppImClient
{
public:
    using XmppImClient::XmppImClient;
    platform::ImStore &store() { return m_store; }
};

class QindraQuitProsodyTest : public support::SimServerFixture
{
protected:
    void TearDown() override
    {
        support::ProsodyServer::shared().checkCredentialsWith({});
        SimServerFixture::TearDown();
    }

    // The home of a device set up for the test's Prosody: the server's settings in the app's
    // configuration file. The account signs in with the credential the simulated server issues.
    // Waits until the server has handled what `im` sent before, and `im` what the server sent it meanwhile.
    static void settle(platform::XmppImClient &im)
    {
        bool answered = false;
        im.ping([&](bool yes) { answered = yes; });
        ASSERT_TRUE(support::pumpUntil([&] { return answered; }, 120'000)) << "no answer to a ping";
    }

    void configureProsody()
    {
        support::ProsodyServer &server = support::ProsodyServer::shared();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        simServer().setImAuthSecret(server.authSecret());
        ASSERT_TRUE(server.checkCredentialsWith(baseUrl())) << server.error().toStdString();
        QSettings config(platform::AppHome::libraryPath() + "/qindra.conf", QSettings::IniFormat);
        config.beginGroup("config");
        config.setValue(QVConfigrationTool::kImHost, server.host());
        config.setValue(QVConfigrationTool::kImPort, server.port());
        config.setValue(QVConfigrationTool::kImDomain, server.domain());
        config.setValue(QVConfigrationTool::kImRoomsDomain, server.roomsDomain());
        config.setValue(QVConfigrationTool::kImTrustedCertificate, server.certificatePath());
        config.endGroup();
        config.sync();
        ASSERT_EQ(config.status(), QSettings::NoError);
    }
};

// The parent 13800000002 signs in (and so to Prosody as 3001). Closing the window of an app signed in
// to instant messaging, with its message store open, ends
// the process with success: the client signs off and the store closes while Qt is still there. Left
// to the exit handlers, the store's database was closed after Qt SQL's own globals were gone and
// every close ended in a segmentation fault. The store's write-ahead log goes with its last
// connection, so a log still there means the store was never closed; and the remembered session
// stays, so that the next start signs in again by itself.
TEST_F(QindraQuitProsodyTest, ClosingTheWindowOfASignedInAppEndsCleanly)
{
    ASSERT_NO_FATAL_FAILURE(configureProsody());
    const QString store = platform::ImStore::pathForUser("3001");

    const test::QindraRun run =
        test::runQindra({"--home", homePath(), "--server", baseUrl()},
                        {{QVScriptedRun::kSignInVariable, "13800000002"},
                         {QVScriptedRun::kCloseVariable, QVScriptedRun::kAfterImSignIn}},
                        60'000, "123456\n");
    ASSERT_TRUE(run.ended) << "never signed in, or still running after its window closed\n"
                           << run.errorOutput.toStdString();
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errorOutput.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    EXPECT_FALSE(run.errorOutput.contains("QSqlDatabase")) << run.errorOutput.toStdString();
    EXPECT_TRUE(QFile::exists(store));
    EXPECT_FALSE(QFile::exists(store + "-wal"));
    EXPECT_TRUE(QFile::exists(platform::XmppImClient::sessionFilePath()));
}

// The app ends on a signal while a burst is coming in: the process is gone within 2.5 seconds of the
// signal (the IM client's sign-off waits at most 2 of them for the server), and nothing is lost: every
// message whose receipt reached the sender is in the app's store, which was closed. The teacher (2001)
// sends the burst to the parent's app (3001) from this process. Would catch an end that waits for the
// burst to be over (the sending goes on after the signal, so such an end misses the bound), or for work
// of its own beyond the sign-off, and a receipt sent for what was not kept.
TEST_F(QindraQuitProsodyTest, ASignalDuringABurstEndsTheAppWithinItsBound)
{
    constexpr int kBurst = 6000;
    constexpr qint64 kBoundMSecs = 2500;
    ASSERT_NO_FATAL_FAILURE(configureProsody());
    support::ProsodyServer &server = support::ProsodyServer::shared();
    const QString teacherCredential =
        sim()
            .signIn(sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher, 101)
            .value(QStringLiteral("imToken"))
            .toString();
    ASSERT_FALSE(teacherCredential.isEmpty());
    QuitTestPeer teacher(support::prosodyClientSettings(server));
    ASSERT_FALSE(teacher.registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
    bool signedIn = false;
    platform::ImErrorOpt signInError;
    teacher.asyncLogin(QStringLiteral("2001"), teacherCredential,
                       [&](const QVariantMap &, const platform::ImErrorOpt &error) {
                           signedIn = true;
                           signInError = error;
                       });
    QINDRA_PUMP_UNTIL(signedIn);
    ASSERT_FALSE(signInError) << signInError->description.toStdString();
    const auto send = [&teacher](const QString &text) {
        platform::ImMessage message =
            platform::ImMessage::textMessage(QStringLiteral("2001"), QStringLiteral("3001"), text);
        message.to = QStringLiteral("3001");
        return teacher.asyncSendMessage(message, {}, {}).messageId;
    };
    const auto answered = [&teacher](const QString &id) {
        const std::optional<platform::ImMessage> own = teacher.store().firstMessageWithId(id);
        return own && own->isDeliveryAcked;
    };

    QProcess app;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QVScriptedRun::kSignInVariable, QStringLiteral("13800000002"));
    app.setProcessEnvironment(environment);
    app.start(QStringLiteral(QINDRA_EXECUTABLE), {"--home", homePath(), "--server", baseUrl()});
    ASSERT_TRUE(app.waitForStarted(10'000));
    app.write("123456\n");
    app.closeWriteChannel();
    struct KillAtEnd
    {
        QProcess &process;
        ~KillAtEnd()
        {
            if (process.state() != QProcess::NotRunning) {
                process.kill();
                process.waitForFinished(10'000);
            }
        }
    } killAtEnd{app};
    // The app is signed in once it answers a first message.
    const QString first = send(QStringLiteral("在吗"));
    ASSERT_TRUE(support::pumpUntil([&] { return answered(first); }, 60'000))
        << app.readAllStandardError().toStdString();

    // The burst waits at the server while the app is held, so that it comes faster than the app takes
    // it in, as a burst does to a busy phone.
    ASSERT_EQ(::kill(pid_t(app.processId()), SIGSTOP), 0);
    QStringList burst;
    for (int i = 0; i < kBurst; ++i)
        burst << send(QStringLiteral("连发第%1条").arg(i));
    ASSERT_NO_FATAL_FAILURE(settle(teacher));
    ASSERT_EQ(::kill(pid_t(app.processId()), SIGCONT), 0);
    ASSERT_TRUE(support::pumpUntil([&] { return answered(burst.first()); }, 60'000));
    ASSERT_FALSE(answered(burst.last())) << "the burst was over before the signal: nothing was tested";
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ASSERT_EQ(::kill(pid_t(app.processId()), SIGTERM), 0);
    // The teacher goes on sending, a message a millisecond, until well past the bound: an end that waits
    // for the messages to stop coming is late by that much, however quickly the app takes in a burst.
    int sentAfterSignal = 0;
    const bool ended = support::pumpUntil(
        [&] {
            if (app.state() == QProcess::NotRunning)
                return true;
            if (sinceSignal.elapsed() < 2 * kBoundMSecs && sentAfterSignal < sinceSignal.elapsed())
                send(QStringLiteral("续发第%1条").arg(sentAfterSignal++));
            return false;
        },
        30'000);
    const qint64 took = sinceSignal.elapsed();
    const std::string errors = app.readAllStandardError().toStdString();
    EXPECT_LE(took, kBoundMSecs) << errors;
    ASSERT_TRUE(ended) << "the app had not ended 30 seconds after the signal";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(app.exitCode(), 128 + SIGTERM) << errors;

    // Receipts the app sent as it went are all in; each answers a message the app kept.
    ASSERT_NO_FATAL_FAILURE(settle(teacher));
    const QString store = platform::ImStore::pathForUser(QStringLiteral("3001"));
    EXPECT_FALSE(QFile::exists(store + "-wal")) << "the store was not closed";
    platform::ImStore kept;
    ASSERT_TRUE(kept.open(store));
    int acknowledged = 0;
    for (const QString &id : std::as_const(burst)) {
        if (!answered(id))
            continue;
        ++acknowledged;
        EXPECT_TRUE(kept.firstMessageWithId(id)) << "acknowledged but not kept: " << id.toStdString();
    }
    EXPECT_LT(acknowledged, kBurst) << "the whole burst was taken in: the end did not come during it";
    kept.close();
    bool signedOff = false;
    teacher.asyncLogoff(false, [&](const QVariantMap &, const platform::ImErrorOpt &) { signedOff = true; });
    QINDRA_PUMP_UNTIL(signedOff);
    // The burst leaves neither archive to the tests after this one.
    EXPECT_TRUE(server.clearArchive(QStringLiteral("3001"))) << server.error().toStdString();
    EXPECT_TRUE(server.clearArchive(QStringLiteral("2001"))) << server.error().toStdString();
}

} // namespace
