// The upload queue across a killed run: a child process (the upload driver) starts an upload on the
// test's app home against the test's simulated server and is killed with SIGKILL mid-upload; the next
// run, on the same home, finds the record once, stopped, and finishes it when the user restarts it.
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

struct UploadKillCase
{
    const char *name;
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

// Killed while the server holds its file step, the next run shows the record once as interrupted;
// killed after its resource step was refused, once as failed. Restarting the row finishes it with
// one resource for the file on the server; a record that kept its attachment id does not send the file
// again. Would catch a record left running (shown finished or never restartable), a record doubled
// or lost between two archives by the kill, and an attachment id not journaled at once.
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

INSTANTIATE_TEST_SUITE_P(Stops, UploadKillTest,
                         ::testing::Values(UploadKillCase{"FileStepHeld", false, "已中断上传", 1},
                                           UploadKillCase{"ResourceStepRefused", true, "上传失败", 0}),
                         [](const ::testing::TestParamInfo<UploadKillCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
