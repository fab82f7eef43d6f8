// The upload queue across an ended run: a child process (the upload driver) starts an upload on the
// test's app home against the test's simulated server and is killed with SIGKILL mid-upload, or quits
// as the app does; the next run, on the same home, finds the record once, stopped, and finishes it when
// the user restarts it.
#include <QProcess>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "resources/QVUploadListTableViewCell.h"
#include "resources/QVUploadListViewController.h"
#include "resources/UploadFixture.h"
#include "routes/SimAttachmentRoutes.h"
#include "widgets/ZRMyViewController.h"

namespace {

using namespace upload_test;

// How the child's run ends: killed, or quitting its event loop with the upload still running.
enum class UploadRunEnd { Killed, Quit };

struct UploadKillCase
{
    const char *name;
    UploadRunEnd end;
    // Where the killed run stops: its file step held open, or its resource step refused.
    bool refuseStepTwo;
    const char *rowText;
    // File steps the restart sends: a record that kept its attachment id sends the resource step only.
    int fileStepsOnRestart;
};

void PrintTo(const UploadKillCase &c, std::ostream *os)
{
    *os << c.name;
}

class UploadKillTest : public UploadFixture, public ::testing::WithParamInterface<UploadKillCase>
{
protected:
    void TearDown() override
    {
        if (m_child.state() != QProcess::NotRunning) {
            m_child.kill();
            m_child.waitForFinished(30'000);
        }
        UploadFixture::TearDown();
    }

    void startDriver()
    {
        // The child reads the session from the home; the server's address is not kept there.
        ASSERT_TRUE(platform::UserDefaults::standardUserDefaults().synchronize());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        m_child.setProcessEnvironment(environment);
        m_child.start(QStringLiteral(UPLOAD_DRIVER_PATH), {homePath(), QVConfigrationTool::serverAddress()});
        ASSERT_TRUE(m_child.waitForStarted(30'000)) << m_child.errorString().toStdString();
    }

    void killDriver()
    {
        m_child.kill(); // SIGKILL: nothing of the child's own runs any more
        ASSERT_TRUE(m_child.waitForFinished(30'000));
        EXPECT_EQ(m_child.exitStatus(), QProcess::CrashExit);
    }

    // The child quits its event loop and leaves main with its upload running: it must end cleanly.
    void quitDriver()
    {
        m_child.write("quit\n");
        ASSERT_TRUE(m_child.waitForBytesWritten(30'000));
        ASSERT_TRUE(m_child.waitForFinished(30'000)) << "the child did not quit";
        EXPECT_EQ(m_child.exitStatus(), QProcess::NormalExit)
            << "the child crashed on its way out: " << m_child.readAllStandardError().toStdString();
        EXPECT_EQ(m_child.exitCode(), 0) << m_child.readAllStandardError().toStdString();
    }

    QVUploadListViewController *openList()
    {
        auto *list = new QVUploadListViewController;
        show(new ZRMyViewController());
        navigation->pushViewController(list, false);
        support::pumpEvents();
        return list;
    }

    QProcess m_child;
};

// Killed or quit while the server holds its file step, the next run shows the record once as
// interrupted; killed after its resource step was refused, once as failed. A quitting run ends cleanly
// (the queue goes before the objects its transfers use) and leaves its upload as a kill does.
// Restarting the row finishes it with one resource for the file on the server; a record that kept its
// attachment id does not send the file again. Would catch a record left running (shown finished or
// never restartable), a record doubled or lost between two archives by the kill, an attachment id not
// journaled at once, and a queue torn down after the application object at the end of a run (a crash
// on the way out).
TEST_P(UploadKillTest, KilledRunLeavesTheRecordOnceAndRestartable)
{
    const UploadKillCase &c = GetParam();
    const int fault =
        c.refuseStepTwo ? answer(kClassResourcePath, 200, R"({"success":false})") : holdAttachments();
    startDriver();
    // The child's start is slow on a busy machine: a longer limit than the pump's own.
    ASSERT_TRUE(support::pumpUntil(
        [&] { return c.refuseStepTwo ? paused().size() == 1 : sim().server().heldCount() == 1; }, 60'000))
        << "the child did not reach its stop";
    if (c.end == UploadRunEnd::Quit)
        quitDriver();
    else
        killDriver();
    sim().server().removeFault(fault);
    sim().server().releaseHeld();
    support::pumpEvents();
    const int filePosts = attachmentPosts();
    const int resourceSteps = resourcePosts();

    // The next run, on the same home.
    QVUploadHndler::resetSharedUploadHndler();
    QVUploadListViewController *list = openList();
    ASSERT_EQ(list->dataArr().size(), 1);
    auto *row = qobject_cast<QVUploadListTableViewCell *>(
        list->myTableView()->cellForRowAtIndexPath(platform::ui::IndexPath::forRow(0, 0)));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->progress()->text(), QString::fromUtf8(c.rowText));
    EXPECT_TRUE(running().isEmpty());
    ASSERT_EQ(paused().size(), 1);
    EXPECT_EQ(paused().at(0).toMap().contains(QStringLiteral("attachmentId")), c.refuseStepTwo);
    const QByteArray bytes = copyBytes(paused().at(0).toMap());
    ASSERT_FALSE(bytes.isEmpty()) << "the record's copy of the file is gone";

    row->uploadBtnPressed();
    QINDRA_PUMP_UNTIL(finished().size() == 1);
    EXPECT_TRUE(paused().isEmpty());
    EXPECT_TRUE(running().isEmpty());
    EXPECT_EQ(attachmentPosts() - filePosts, c.fileStepsOnRestart);
    EXPECT_EQ(resourcePosts() - resourceSteps, 1);
    EXPECT_EQ(sim::resourceCountWithMd5(sim().server().data(), md5(bytes)), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, UploadKillTest,
    ::testing::Values(UploadKillCase{"FileStepHeld", UploadRunEnd::Killed, false, "已中断上传", 1},
                      UploadKillCase{"ResourceStepRefused", UploadRunEnd::Killed, true, "上传失败", 0},
                      UploadKillCase{"QuitWithFileStepHeld", UploadRunEnd::Quit, false, "已中断上传", 1}),
    [](const ::testing::TestParamInfo<UploadKillCase> &info) { return std::string(info.param.name); });

} // namespace
