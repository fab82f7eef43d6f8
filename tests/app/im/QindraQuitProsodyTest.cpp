// The executable `qindra` itself, signed in to a real Prosody, and what its end leaves behind.

#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

#include "../QindraProcess.h"
#include "app/QVScriptedRun.h"
#include "core/QVConfigrationTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImStore.h"
#include "platform/services/XmppImClient.h"
#include "support/ProsodyServer.h"
#include "support/SimServerFixture.h"

namespace {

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

} // namespace
