// The cloud disks in a phone window against the simulated server: the chooser, a class disk whose file
// is downloaded, paused, resumed, opened and deleted, the faults that break a download, the queue's
// limit, and a download that survives the app being killed.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include "SimByteRanges.h"
#include "SimDemoSeed.h"
#include "SimServer.h"
#include "class/ClassScreenFixture.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/resources/QVCloudFile.h"
#include "core/resources/QVCloudFileDownloader.h"
#include "core/resources/QVDownloadHndler.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "resources/QVCloudDiskViewController.h"
#include "resources/QVCloudGroupViewController.h"
#include "resources/QVDownloadButton.h"
#include "resources/QVDownloadCell.h"
#include "resources/QVProgressView.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRMyViewController.h"

namespace {

using namespace sim::demo;
using platform::ui::Control;
using platform::ui::IndexPath;

// The class disk's third file: 1.5 MB, so that a download has room to stop halfway.
const QString kCloudNameFile = QStringLiteral("20260306_jiazhang_1011.pptx");
constexpr qint64 kCloudSize = 1572864;
constexpr qint64 kCloudCut = 400000;
const QString kCloudFilePath = QStringLiteral("brell_spring/file/download/") + kCloudNameFile;
const QString kCloudChildTest = QStringLiteral("CloudDiskChild.DISABLED_DownloadsUntilKilled");

QByteArray cloudBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CloudDiskScreensTest : public class_test::ClassScreenFixture
{
protected:
    void SetUp() override
    {
        ClassScreenFixture::SetUp();
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        platform::UrlOpener::setHandler({});
        ClassScreenFixture::TearDown();
    }

    // The teacher's class disk of class 1011, opened from the chooser's second row.
    QVCloudDiskViewController *openClassDisk()
    {
        signIn(kTeacherAccount, 0);
        auto *chooser = new QVCloudGroupViewController;
        show(chooser);
        EXPECT_EQ(chooser->myTableView()->numberOfRowsInSection(0), 2);
        chooser->tableViewDidSelectRowAtIndexPath(chooser->myTableView(), IndexPath(0, 1));
        support::pumpEvents();
        auto *disk = qobject_cast<QVCloudDiskViewController *>(topScreen());
        EXPECT_NE(disk, nullptr);
        if (!disk)
            return nullptr;
        disk->setDownloadEngine(&engine);
        EXPECT_TRUE(support::pumpUntil([disk] { return !disk->downloadData().isEmpty(); }));
        return disk;
    }
    int rowOf(QVCloudDiskViewController *disk, const QString &nameFile) const
    {
        for (int row = 0; row < disk->downloadData().size(); ++row)
            if (disk->downloadData().at(row).toMap().value("nameFile").toString() == nameFile)
                return row;
        return -1;
    }
    QVDownloadCell *cellAt(QVCloudDiskViewController *disk, int row) const
    {
        return qobject_cast<QVDownloadCell *>(disk->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    void tapButton(QVCloudDiskViewController *disk, int row)
    {
        QVDownloadCell *cell = cellAt(disk, row);
        ASSERT_NE(cell, nullptr);
        cell->rightButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
    }
    QString copyPath() const { return QVCloudFile::copyPath(kCloudNameFile); }
    QString partPath() const { return QVCloudFile::partialPath(kCloudNameFile); }

    const QByteArray expected = sim::SimServer::standInFileBytes(kCloudNameFile, kCloudSize);
    QVDownloadHndler engine;
    QList<QUrl> opened;
};

} // namespace

// The whole round: the chooser's class row opens the class disk (flag 1 with the class); a download
// that has its first bytes is paused, shows paused at its fraction, and resumes asking only for the
// rest (Range: bytes=N-); the copy in the user's folder has the server's bytes; the button opens it in
// the system's viewer as a file address; a tap on the row offers to delete it, and after the deletion
// the row offers the download again.
TEST_F(CloudDiskScreensTest, DownloadsPausesResumesOpensAndDeletesAFile)
{
    QVCloudDiskViewController *disk = openClassDisk();
    ASSERT_NE(disk, nullptr);
    const sim::SimLogEntry list = sim().requests("GET", "brell_spring/rest/download").last();
    EXPECT_EQ(list.value("flag"), "1");
    EXPECT_EQ(list.value("classesId"), "1011");
    const int row = rowOf(disk, kCloudNameFile);
    ASSERT_GE(row, 0);
    EXPECT_EQ(cellAt(disk, row)->buttonState(), 0u);
    EXPECT_EQ(cellAt(disk, row)->descLabel()->text(), "2026-03-06 陈志强 1.50MB");

    sim::SimFault part;
    part.path = kCloudFilePath;
    part.cutAfterBytes = kCloudCut;
    part.hold = true;
    part.times = 1;
    sim().addFault(part);
    ASSERT_NO_FATAL_FAILURE(tapButton(disk, row));
    EXPECT_EQ(cellAt(disk, row)->buttonState(), 1u);
    QINDRA_PUMP_UNTIL(QFileInfo(partPath()).size() == kCloudCut);
    QINDRA_PUMP_UNTIL(!cellAt(disk, row)->progressView()->isHidden());

    ASSERT_NO_FATAL_FAILURE(tapButton(disk, row));
    EXPECT_EQ(cellAt(disk, row)->buttonState(), 2u);
    EXPECT_FALSE(disk->downloaderFor(kCloudNameFile)->isDownloading());
    disk->myTableView()->reloadData();
    EXPECT_EQ(cellAt(disk, row)->buttonState(), 2u) << "a part on disk shows paused";
    EXPECT_NEAR(cellAt(disk, row)->progressView()->value(), double(kCloudCut) / kCloudSize, 1e-6);

    ASSERT_NO_FATAL_FAILURE(tapButton(disk, row));
    QINDRA_PUMP_UNTIL(cellAt(disk, row)->buttonState() == 3u);
    const QList<sim::SimLogEntry> fetches = sim().requests("GET", kCloudFilePath);
    ASSERT_EQ(fetches.size(), 2);
    EXPECT_EQ(fetches.at(1).range, "bytes=400000-");
    EXPECT_EQ(cloudBytes(copyPath()), expected);
    EXPECT_TRUE(copyPath().contains("/Documents/CloudDisk/Folder_2001/"));
    EXPECT_FALSE(QFileInfo::exists(partPath()));

    ASSERT_NO_FATAL_FAILURE(tapButton(disk, row));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(copyPath()));

    disk->tableViewDidSelectRowAtIndexPath(disk->myTableView(), IndexPath(0, row));
    QList<ZRActionSheet *> sheets;
    QINDRA_PUMP_UNTIL(!(sheets = window->findChildren<ZRActionSheet *>()).isEmpty());
    ASSERT_EQ(sheets.first()->rowButtons().size(), 2);
    EXPECT_EQ(sheets.first()->rowButtons().first()->title(Control::StateNormal), "删除");
    sheets.first()->buttonPressed(sheets.first()->rowButtons().first());
    support::pumpEvents();
    EXPECT_FALSE(QFileInfo::exists(copyPath()));
    EXPECT_EQ(cellAt(disk, row)->buttonState(), 0u);
    EXPECT_EQ(disk->downloaderFor(kCloudNameFile), nullptr);
}

// A download broken off by a cut connection leaves the row paused at its part; the resume completes
// however the server answers the range (the rest, or the whole file again), and an error page on the
// resume never becomes the file: the row stays paused with the part untouched.
struct CloudResumeCase
{
    const char *name;
    std::function<void(sim::SimFault &)> onResume; // null: a normal answer
    bool completes;
};

void PrintTo(const CloudResumeCase &c, std::ostream *os)
{
    *os << c.name;
}

class CloudDiskResumeTest : public CloudDiskScreensTest, public ::testing::WithParamInterface<CloudResumeCase>
{
};

TEST_P(CloudDiskResumeTest, ACutDownloadShowsPausedAndResumes)
{
    QVCloudDiskViewController *disk = openClassDisk();
    ASSERT_NE(disk, nullptr);
    const int row = rowOf(disk, kCloudNameFile);
    sim::SimFault cut;
    cut.path = kCloudFilePath;
    cut.cutAfterBytes = kCloudCut;
    cut.times = 1;
    sim().addFault(cut);
    ASSERT_NO_FATAL_FAILURE(tapButton(disk, row));
    QINDRA_PUMP_UNTIL(cellAt(disk, row)->buttonState() == 2u);
    EXPECT_EQ(QFileInfo(partPath()).size(), kCloudCut);
    EXPECT_NEAR(cellAt(disk, row)->progressView()->value(), double(kCloudCut) / kCloudSize, 1e-6);

    if (GetParam().onResume) {
        sim::SimFault fault;
        fault.path = kCloudFilePath;
        fault.times = 1;
        GetParam().onResume(fault);
        sim().addFault(fault);
    }
    ASSERT_NO_FATAL_FAILURE(tapButton(disk, row));
    QINDRA_PUMP_UNTIL(!engine.isRunning("cloud/" + kCloudNameFile));
    support::pumpEvents();
    EXPECT_EQ(sim().requests("GET", kCloudFilePath).last().range, "bytes=400000-");
    if (GetParam().completes) {
        EXPECT_EQ(cellAt(disk, row)->buttonState(), 3u);
        EXPECT_EQ(cloudBytes(copyPath()), expected);
    } else {
        EXPECT_EQ(cellAt(disk, row)->buttonState(), 2u);
        EXPECT_FALSE(QFileInfo::exists(copyPath()));
        EXPECT_EQ(cloudBytes(partPath()), expected.left(kCloudCut));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloudDiskResumeTest,
    ::testing::Values(CloudResumeCase{"RestOfTheFile", nullptr, true},
                      CloudResumeCase{"WholeFileAgain", [](sim::SimFault &f) { f.ignoreRange = true; }, true},
                      CloudResumeCase{"ErrorPage",
                                      [](sim::SimFault &f) {
                                          f.status = 502;
                                          f.contentType = "text/html";
                                          f.body = "<html>bad gateway</html>";
                                      },
                                      false}),
    [](const auto &info) { return std::string(info.param.name); });

// Six downloads started one after the other: five run, the sixth waits for a slot, showing
// downloading; when one ends the sixth goes out.
TEST_F(CloudDiskScreensTest, ASixthDownloadWaitsForASlot)
{
    QVCloudDiskViewController *disk = openClassDisk();
    ASSERT_NE(disk, nullptr);
    ASSERT_GE(disk->downloadData().size(), 6);
    sim::SimFault hold;
    hold.path = QStringLiteral("brell_spring/file/download/:nameFile");
    hold.hold = true;
    sim().addFault(hold);
    for (int row = 0; row < 6; ++row)
        ASSERT_NO_FATAL_FAILURE(tapButton(disk, row));
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 5);
    support::pumpEvents();
    EXPECT_EQ(simServer().heldCount(), 5);
    EXPECT_EQ(engine.queue().waitingCount(), 1);
    EXPECT_EQ(cellAt(disk, 5)->buttonState(), 1u);
    simServer().clearFaults();
    EXPECT_EQ(simServer().releaseHeld(1), 1);
    QINDRA_PUMP_UNTIL(cellAt(disk, 0)->buttonState() == 3u);
    QINDRA_PUMP_UNTIL(engine.queue().waitingCount() == 0 && sim().requests("GET", hold.path).size() == 6);
    simServer().releaseHeld();
}

// A download killed with the app (SIGKILL of a child process on the same home) leaves its part; the
// disk opened again shows the row paused at that fraction, and the resume completes to the server's
// bytes. A part that was lost, counted as done, or restarted from zero shows here.
TEST_F(CloudDiskScreensTest, ADownloadKilledWithTheAppResumesAfterARestart)
{
    signIn(kTeacherAccount, 0);
    sim::SimFault part;
    part.path = kCloudFilePath;
    part.cutAfterBytes = kCloudCut;
    part.hold = true;
    part.times = 1;
    sim().addFault(part);

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QINDRA_DOWNLOAD_CHILD_HOME", homePath());
    environment.insert("QINDRA_DOWNLOAD_CHILD_SERVER", baseUrl());
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // The child runs its one test whatever shard this process is.
    for (const char *name :
         {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE", "GTEST_OUTPUT"})
        environment.remove(QString::fromLatin1(name));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_also_run_disabled_tests", "--gtest_filter=" + kCloudChildTest});
    ASSERT_TRUE(child.waitForStarted());
    ASSERT_TRUE(support::pumpUntil([&] { return QFileInfo(partPath()).size() == kCloudCut; }, 30000))
        << "the child never wrote its part";
    child.kill();
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
    simServer().releaseHeld();

    auto *disk = new QVCloudDiskViewController;
    disk->setViewType(QVCloudFile::ClassDisk);
    disk->setDownloadEngine(&engine);
    show(disk);
    QINDRA_PUMP_UNTIL(!disk->downloadData().isEmpty());
    const int row = rowOf(disk, kCloudNameFile);
    ASSERT_GE(row, 0);
    EXPECT_EQ(cellAt(disk, row)->buttonState(), 2u);
    EXPECT_NEAR(cellAt(disk, row)->progressView()->value(), double(kCloudCut) / kCloudSize, 1e-6);
    ASSERT_NO_FATAL_FAILURE(tapButton(disk, row));
    QINDRA_PUMP_UNTIL(cellAt(disk, row)->buttonState() == 3u);
    EXPECT_EQ(sim().requests("GET", kCloudFilePath).last().range, "bytes=400000-");
    EXPECT_EQ(cloudBytes(copyPath()), expected);
}

// The child of the test above: on the given home and server it downloads the file until it is killed.
// Skipped in a normal run.
TEST(CloudDiskChild, DISABLED_DownloadsUntilKilled)
{
    const QString home = qEnvironmentVariable("QINDRA_DOWNLOAD_CHILD_HOME");
    const QString server = qEnvironmentVariable("QINDRA_DOWNLOAD_CHILD_SERVER");
    ASSERT_FALSE(home.isEmpty() || server.isEmpty());
    platform::AppHome::setRoot(home);
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.reload();
    defaults.setObject(QVariantMap{{"id", 2001}, {"type", 0}},
                       QString::fromLatin1(QVDefaultsKeys::kCurrentTeacherInfoKey));
    defaults.setInteger(0, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server);
    QVDownloadHndler engine;
    QVCloudFileDownloader downloader(engine, {{"nameFile", kCloudNameFile}, {"size", kCloudSize}});
    ASSERT_TRUE(downloader.startDownload());
    support::pumpUntil([] { return false; }, 60000);
    FAIL() << "not killed";
}
