// The transfer side of a class resource list in a phone window against the simulated server: a
// download paused, resumed, opened, counted and found among the downloaded files; a video streamed
// and then played from its copy; downloads that outlive the list; rows reused while a download runs;
// the add sheet's uploads with their header and notices.
#include <optional>
#include <ostream>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimServer.h"
#include "UploadFixture.h"
#include "core/QVConfigrationTool.h"
#include "core/QVNotificationNames.h"
#include "core/resources/QVDownloadHndler.h"
#include "core/resources/QVResourceDownList.h"
#include "core/resources/QVResourceListQuery.h"
#include "core/resources/QVResourceTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/media/MoviePlayback.h"
#include "platform/net/HttpQueue.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/MovieView.h"
#include "resources/QVDownloadButton.h"
#include "resources/QVDownloadedFileOpener.h"
#include "resources/QVLocalDownResourceViewController.h"
#include "resources/QVProgressView.h"
#include "resources/QVResourceListViewController.h"
#include "resources/QVResourceMenu.h"
#include "resources/QVResourceTableViewCell.h"
#include "resources/QVUploadListViewController.h"
#include "support/ManualMovies.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRMyViewController.h"

namespace {

using namespace sim::demo;
using platform::ui::Control;
using platform::ui::IndexPath;

const QVariantMap kTransferCourse{{"id", 502}, {"courseId", 502}, {"name", "数学"}};
// The class's 1.5 MB worksheet, so that a download has room to stop halfway, and its lesson video (the
// seed's classroom test pattern, a real movie).
constexpr qint64 kSheetId = 12317;
constexpr qint64 kSheetSize = 1572864;
constexpr qint64 kSheetCut = 400000;
const QString kSheetAddress = QStringLiteral("/101/resource/12317.pdf");
const QString kSheetPath = QStringLiteral("brell_spring/file/101/resource/12317.pdf");
constexpr qint64 kVideoId = 12318;
const QString kListPath = QStringLiteral("brell_spring/rest/resourceAttachment");
const QString kCountPath = QStringLiteral("brell_spring/rest/resourceAttachment/download/:resourceId");

QByteArray transferBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ResourceTransferScreensTest : public upload_test::UploadFixture
{
protected:
    void SetUp() override
    {
        UploadFixture::SetUp();
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        platform::UrlOpener::setHandler({});
        UploadFixture::TearDown();
    }

    // The class course's list of class 1011 with every row on screen.
    QVResourceListViewController *openList()
    {
        auto *list = new QVResourceListViewController;
        list->setResourceType(QVResourceListViewController::kClassCourseKind);
        list->setCourseInfo(kTransferCourse);
        list->setDownloadEngine(&engine);
        if (!window)
            show(new ZRMyViewController(), QSizeF(375, 1100));
        navigation->pushViewController(list, false);
        EXPECT_TRUE(support::pumpUntil([list] { return rowOf(list, kSheetId) >= 0; }));
        return list;
    }
    static int rowOf(QVResourceListViewController *list, qint64 id)
    {
        for (int row = 0; row < list->resourceData().size(); ++row)
            if (list->resourceData().at(row).toMap().value("resourceId").toLongLong() == id)
                return row;
        return -1;
    }
    static QVResourceTableViewCell *cellOf(QVResourceListViewController *list, qint64 id)
    {
        return qobject_cast<QVResourceTableViewCell *>(
            list->myTableView()->cellForRowAtIndexPath(IndexPath(0, rowOf(list, id))));
    }
    static unsigned stateOf(QVResourceListViewController *list, qint64 id)
    {
        QVResourceTableViewCell *cell = cellOf(list, id);
        return cell ? cell->downToolButton()->buttonState() : 99u;
    }
    static void touchRow(QVResourceListViewController *list, qint64 id)
    {
        list->tableViewDidSelectRowAtIndexPath(list->myTableView(), IndexPath(0, rowOf(list, id)));
        support::pumpEvents();
    }
    // Keeps the worksheet's answer after its first kSheetCut bytes until the test releases it.
    void holdSheetHalfway()
    {
        sim::SimFault part;
        part.path = kSheetPath;
        part.cutAfterBytes = kSheetCut;
        part.hold = true;
        part.times = 1;
        sim().addFault(part);
    }
    QString sheetPart() const { return QVResourceTool::getResourceTempPathWithFileName("2_12317.pdf"); }
    QString sheetFile() const { return QVResourceTool::getResourcePathWithFileName("2_12317.pdf"); }
    int countOf(qint64 id)
    {
        return simServer().data().record("resourceAttachments", id)->value("downloadCount").toInt();
    }
    static QList<qint64> filedIds()
    {
        QList<qint64> ids;
        for (const QVariant &item : QVResourceDownList::items("1011"))
            ids << item.toMap().value("resourceId").toLongLong();
        return ids;
    }
    platform::ui::MoviePlayerViewController *presentedPlayer() const
    {
        return qobject_cast<platform::ui::MoviePlayerViewController *>(navigation->presentedViewController());
    }
    static QStringList alertMessages()
    {
        QStringList texts;
        for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
            texts << alert->message();
        return texts;
    }
    // Touches the alert's button at `button` (0 "确定", 1 "取消").
    static void answerAlert(int button)
    {
        ASSERT_FALSE(platform::ui::AlertView::visibleAlerts().isEmpty());
        platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(button);
        support::pumpEvents();
    }
    ZRActionSheet *sheet() const
    {
        const auto sheets = window->findChildren<ZRActionSheet *>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }

    const QByteArray sheetBytes = sim::SimServer::standInFileBytes(kSheetAddress, kSheetSize);
    QVDownloadHndler engine;
    QList<QUrl> opened;
};

} // namespace

// The whole round of a document: a touch starts it, a touch on the running row pauses it halfway (the
// row shows paused at its fraction, also when filled again), a third resumes asking only for the rest;
// the user's folder then holds the server's bytes, the server counted one download and the list shows
// the new count. A touch opens the file in the system's viewer as a file address; the downloaded files
// list it under "文档" (not under "图片"), open it and delete it; back on the list, it reloads. A
// resume from zero, a count sent twice or missing, or a deletion that leaves the entry shows here.
TEST_F(ResourceTransferScreensTest, DownloadsPausesResumesOpensAndDeletesADocument)
{
    QVResourceListViewController *list = openList();
    const int countBefore = countOf(kSheetId);
    EXPECT_EQ(stateOf(list, kSheetId), 0u);

    holdSheetHalfway();
    touchRow(list, kSheetId);
    EXPECT_EQ(stateOf(list, kSheetId), 1u);
    QINDRA_PUMP_UNTIL(QFileInfo(sheetPart()).size() == kSheetCut &&
                      !cellOf(list, kSheetId)->progressView()->isHidden());
    QINDRA_PUMP_UNTIL(cellOf(list, kSheetId)->progressView()->value() > 0);

    touchRow(list, kSheetId);
    EXPECT_EQ(stateOf(list, kSheetId), 2u);
    EXPECT_TRUE(engine.keys().isEmpty());
    list->myTableView()->reloadData();
    EXPECT_EQ(stateOf(list, kSheetId), 2u) << "a part without a download shows paused";
    EXPECT_NEAR(cellOf(list, kSheetId)->progressView()->value(), double(kSheetCut) / kSheetSize, 1e-6);
    simServer().releaseHeld();

    const int listsBefore = int(sim().requests("GET", kListPath).size());
    touchRow(list, kSheetId);
    QINDRA_PUMP_UNTIL(stateOf(list, kSheetId) == 3u);
    const QList<sim::SimLogEntry> fetches = sim().requests("GET", kSheetPath);
    ASSERT_EQ(fetches.size(), 2);
    EXPECT_EQ(fetches.at(1).range, "bytes=400000-");
    EXPECT_EQ(transferBytes(sheetFile()), sheetBytes);
    EXPECT_TRUE(sheetFile().contains("/Documents/Download/Folder_"));
    EXPECT_FALSE(QFileInfo::exists(sheetPart()));
    // The count reached the server; the list, asked again, shows it.
    QINDRA_PUMP_UNTIL(int(sim().requests("GET", kListPath).size()) > listsBefore);
    QINDRA_PUMP_UNTIL(cellOf(list, kSheetId)->videoDownBtn()->currentTitle() ==
                      QString::number(countBefore + 1));
    EXPECT_EQ(filedIds(), QList<qint64>{kSheetId});

    touchRow(list, kSheetId);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl::fromLocalFile(sheetFile()));

    list->downloadButtonPressed();
    support::pumpEvents();
    auto *files = qobject_cast<QVLocalDownResourceViewController *>(topScreen());
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->typeKey(), QStringLiteral("1011"));
    files->menuView()->menuButtonPressed(2);
    EXPECT_EQ(files->myTableView()->numberOfRowsInSection(0), 0) << "not a picture";
    files->menuView()->menuButtonPressed(1);
    ASSERT_EQ(files->myTableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(files->dataArr().first().toMap().value("resourceId").toLongLong(), kSheetId);
    auto *row =
        qobject_cast<QVResourceTableViewCell *>(files->myTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->videoDownBtn()->isHidden());
    files->tableViewDidSelectRowAtIndexPath(files->myTableView(), IndexPath(0, 0));
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.last(), QUrl::fromLocalFile(sheetFile()));

    files->deleteButtonPressed();
    EXPECT_TRUE(files->myTableView()->isEditing());
    files->tableViewCommitEditingStyle(files->myTableView(),
                                       platform::ui::TableViewCell::EditingStyle::Delete, IndexPath(0, 0));
    support::pumpEvents();
    EXPECT_EQ(alertMessages(),
              QStringList{QString::fromUtf8(QVLocalDownResourceViewController::kDeleteMessage)});
    ASSERT_NO_FATAL_FAILURE(answerAlert(1));
    EXPECT_TRUE(QFileInfo::exists(sheetFile())) << "取消 keeps it";
    files->tableViewCommitEditingStyle(files->myTableView(),
                                       platform::ui::TableViewCell::EditingStyle::Delete, IndexPath(0, 0));
    support::pumpEvents();
    ASSERT_NO_FATAL_FAILURE(answerAlert(0));
    EXPECT_FALSE(QFileInfo::exists(sheetFile()));
    EXPECT_EQ(files->myTableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(filedIds().isEmpty());
    const int listsOnFiles = int(sim().requests("GET", kListPath).size());
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();
    QINDRA_PUMP_UNTIL(int(sim().requests("GET", kListPath).size()) > listsOnFiles);
    QINDRA_PUMP_UNTIL(stateOf(list, kSheetId) == 0u);
    EXPECT_EQ(countOf(kSheetId), countBefore + 1);
    EXPECT_EQ(sim().requests("PUT", kCountPath).size(), 1);
}

// A downloaded document that nothing on the desktop opens (no launcher, no program for its kind) used
// to leave the touch without an answer, the failure only in the log: the list and the downloaded files
// say so in an alert, and the file stays where it is.
TEST_F(ResourceTransferScreensTest, ADocumentNothingOpensIsReported)
{
    QVResourceListViewController *list = openList();
    touchRow(list, kSheetId);
    QINDRA_PUMP_UNTIL(stateOf(list, kSheetId) == 3u);
    platform::UrlOpener::setHandler([this](const QUrl &url) {
        opened << url;
        return false;
    });
    const QStringList cannotOpen{QString::fromUtf8(QVDownloadedFileOpener::kCannotOpenText)};

    touchRow(list, kSheetId);
    ASSERT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(sheetFile())});
    QINDRA_PUMP_UNTIL(!alertMessages().isEmpty());
    EXPECT_EQ(alertMessages(), cannotOpen);
    ASSERT_NO_FATAL_FAILURE(answerAlert(0));
    EXPECT_TRUE(QFileInfo::exists(sheetFile()));

    list->downloadButtonPressed();
    support::pumpEvents();
    auto *files = qobject_cast<QVLocalDownResourceViewController *>(topScreen());
    ASSERT_NE(files, nullptr);
    ASSERT_EQ(files->myTableView()->numberOfRowsInSection(0), 1);
    files->tableViewDidSelectRowAtIndexPath(files->myTableView(), IndexPath(0, 0));
    EXPECT_EQ(opened.size(), 2);
    QINDRA_PUMP_UNTIL(!alertMessages().isEmpty());
    EXPECT_EQ(alertMessages(), cannotOpen);
    ASSERT_NO_FATAL_FAILURE(answerAlert(0));
}

// A video that is not downloaded plays from the server when its row is touched (the address as the
// server gives it); its download control downloads it; then a touch plays the local copy.
TEST_F(ResourceTransferScreensTest, AVideoStreamsThenPlaysItsCopy)
{
    support::ManualMovies movies;
    QVResourceListViewController *list = openList();
    ASSERT_GE(rowOf(list, kVideoId), 0);
    touchRow(list, kVideoId);
    ASSERT_NE(presentedPlayer(), nullptr);
    const QUrl remote(QVConfigrationTool::schoolRoot() +
                      QStringLiteral("file/101/course/502/classroom/61004.mp4"));
    EXPECT_EQ(presentedPlayer()->contentUrl(), remote);
    EXPECT_EQ(list->playerViewController(), presentedPlayer());
    ASSERT_NE(movies.last(), nullptr);
    EXPECT_EQ(movies.last()->source(), remote);
    EXPECT_EQ(stateOf(list, kVideoId), 0u) << "streaming downloads nothing";
    presentedPlayer()->done();
    support::pumpEvents();
    ASSERT_EQ(presentedPlayer(), nullptr);

    cellOf(list, kVideoId)->videoDownBtn()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(stateOf(list, kVideoId) == 3u);
    touchRow(list, kVideoId);
    ASSERT_NE(presentedPlayer(), nullptr);
    const QUrl local = QUrl::fromLocalFile(QVResourceTool::getResourcePathWithFileName("2_12318.mp4"));
    EXPECT_EQ(presentedPlayer()->contentUrl(), local);
    EXPECT_EQ(movies.last()->source(), local);
    EXPECT_TRUE(opened.isEmpty());
    presentedPlayer()->done();
    support::pumpEvents();
}

// Without a test double: the lesson video streams from the server into the movie player and plays
// while the window goes on (the server answers on this same thread); downloaded, it plays its local
// copy without asking the server again.
TEST_F(ResourceTransferScreensTest, AVideoStreamsIntoThePlayerThenPlaysItsCopy)
{
    using State = platform::media::MoviePlayback::State;
    const QString video = QStringLiteral("brell_spring/file/101/course/502/classroom/:id.mp4");
    QVResourceListViewController *list = openList();
    touchRow(list, kVideoId);
    platform::ui::MoviePlayerViewController *player = presentedPlayer();
    ASSERT_NE(player, nullptr);
    support::pumpEvents();
    QINDRA_PUMP_UNTIL(!player->movieView()->picture().isNull() && player->playback()->position() > 0);
    EXPECT_EQ(player->playback()->state(), State::Playing) << player->playback()->errorString().toStdString();
    EXPECT_EQ(sim().requests("GET", video).size(), 1);
    EXPECT_EQ(stateOf(list, kVideoId), 0u);
    player->done();
    support::pumpEvents();

    cellOf(list, kVideoId)->videoDownBtn()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(stateOf(list, kVideoId) == 3u);
    touchRow(list, kVideoId);
    player = presentedPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(player->contentUrl().isLocalFile());
    support::pumpEvents();
    QINDRA_PUMP_UNTIL(!player->movieView()->picture().isNull() && player->playback()->position() > 0);
    EXPECT_EQ(player->playback()->state(), State::Playing) << player->playback()->errorString().toStdString();
    EXPECT_EQ(sim().requests("GET", video).size(), 2) << "one stream, one download";
    player->done();
    support::pumpEvents();
}

// Closing the list while a download runs does not stop it: the list opened again shows the row still
// downloading at its part, then done, and the download is filed and counted once although the row that
// started it is gone.
TEST_F(ResourceTransferScreensTest, ADownloadOutlivesItsList)
{
    QPointer<QVResourceListViewController> first = openList();
    holdSheetHalfway();
    touchRow(first, kSheetId);
    QINDRA_PUMP_UNTIL(QFileInfo(sheetPart()).size() == kSheetCut);
    navigation->popViewControllerAnimated(false);
    QINDRA_PUMP_UNTIL(first.isNull());

    QVResourceListViewController *again = openList();
    EXPECT_EQ(stateOf(again, kSheetId), 1u);
    EXPECT_NEAR(cellOf(again, kSheetId)->progressView()->value(), double(kSheetCut) / kSheetSize, 1e-6);
    EXPECT_EQ(simServer().releaseHeld(), 1);
    QINDRA_PUMP_UNTIL(stateOf(again, kSheetId) == 3u);
    QINDRA_PUMP_UNTIL(sim().requests("PUT", kCountPath).size() == 1);
    support::pumpEvents();
    EXPECT_EQ(filedIds(), QList<qint64>{kSheetId});
    EXPECT_EQ(sim().requests("PUT", kCountPath).size(), 1);
    EXPECT_EQ(transferBytes(sheetFile()), sheetBytes);
}

// Scrolling the downloading item's row out of sight reuses it for a row that comes into sight: the
// download's progress and its end must not reach the row that shows the other item now, and the
// download is filed all the same.
TEST_F(ResourceTransferScreensTest, AReusedRowHearsNoOldDownload)
{
    show(new ZRMyViewController(), QSizeF(375, 667));
    QVResourceListViewController *list = openList();
    platform::ui::TableView *table = list->myTableView();
    const int last = int(list->resourceData().size()) - 1;
    const bool sheetAtTop = rowOf(list, kSheetId) < last / 2;
    using Position = platform::ui::TableView::ScrollPosition;
    table->scrollToRowAtIndexPath(IndexPath(0, rowOf(list, kSheetId)), Position::Middle, false);
    table->layoutIfNeeded();
    holdSheetHalfway();
    touchRow(list, kSheetId);
    QINDRA_PUMP_UNTIL(QFileInfo(sheetPart()).size() == kSheetCut);
    table->scrollToRowAtIndexPath(IndexPath(0, sheetAtTop ? last : 0),
                                  sheetAtTop ? Position::Bottom : Position::Top, false);
    table->layoutIfNeeded();
    support::pumpEvents();
    ASSERT_EQ(cellOf(list, kSheetId), nullptr) << "the worksheet's row is out of sight";
    EXPECT_EQ(simServer().releaseHeld(), 1);
    QINDRA_PUMP_UNTIL(engine.keys().isEmpty());
    support::pumpEvents();
    for (platform::ui::TableViewCell *cell : table->visibleCells()) {
        auto *row = qobject_cast<QVResourceTableViewCell *>(cell);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->downToolButton()->buttonState(), 0u)
            << row->infoDic().value("resourceId").toLongLong();
        EXPECT_TRUE(row->progressView()->isHidden());
    }
    EXPECT_EQ(filedIds(), QList<qint64>{kSheetId}) << "filed although no row shows it";
    table->scrollToRowAtIndexPath(IndexPath(0, rowOf(list, kSheetId)), Position::Middle, false);
    table->layoutIfNeeded();
    EXPECT_EQ(stateOf(list, kSheetId), 3u);
}

// Deleting an unfinished download: "取消" lets it run; "确定" removes its part, cancels it and shows the
// row not downloaded; while no part is written yet (it waits for the server), "确定" changes nothing.
TEST_F(ResourceTransferScreensTest, DeletingAnUnfinishedDownload)
{
    QVResourceListViewController *list = openList();
    sim::SimFault wait;
    wait.path = kSheetPath;
    wait.hold = true;
    wait.times = 1;
    sim().addFault(wait);
    touchRow(list, kSheetId);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    cellOf(list, kSheetId)->deleteDownButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(alertMessages(),
              QStringList{QString::fromUtf8(QVResourceListViewController::kDeleteDownloadText)});
    ASSERT_NO_FATAL_FAILURE(answerAlert(0));
    EXPECT_EQ(stateOf(list, kSheetId), 1u) << "no part to remove: the download goes on";
    EXPECT_EQ(engine.keys().size(), 1);
    touchRow(list, kSheetId);
    simServer().releaseHeld();
    support::pumpEvents();

    holdSheetHalfway();
    touchRow(list, kSheetId);
    QINDRA_PUMP_UNTIL(QFileInfo(sheetPart()).size() == kSheetCut);
    cellOf(list, kSheetId)->deleteDownButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_NO_FATAL_FAILURE(answerAlert(1));
    EXPECT_EQ(stateOf(list, kSheetId), 1u);
    cellOf(list, kSheetId)->deleteDownButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_NO_FATAL_FAILURE(answerAlert(0));
    EXPECT_FALSE(QFileInfo::exists(sheetPart()));
    EXPECT_TRUE(engine.keys().isEmpty());
    EXPECT_EQ(stateOf(list, kSheetId), 0u);
    simServer().releaseHeld();
}

namespace {

struct FailedDownloadCase
{
    const char *scenario;
    std::optional<int> status; // the server's refusal, or
    qint64 cutAfterBytes;      // the connection cut after this many bytes
    qint64 partLeft;
};

void PrintTo(const FailedDownloadCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class ResourceFailedDownloadTest : public ResourceTransferScreensTest,
                                   public ::testing::WithParamInterface<FailedDownloadCase>
{
};

} // namespace

// A download the server refuses, or whose connection breaks, says "下载失败" in red where the row's time
// and size stand, with the buttons to try again and to remove it, also when the row is filled again;
// a retry that fails says so again, and one that succeeds shows the file. The row used to fall back to
// paused with an empty bar, in silence, and a retry went into the same refusal without a word.
TEST_P(ResourceFailedDownloadTest, SaysSoEachTimeAndTriesAgain)
{
    const FailedDownloadCase &c = GetParam();
    QVResourceListViewController *list = openList();
    sim::SimFault fault;
    fault.path = kSheetPath;
    fault.status = c.status;
    fault.cutAfterBytes = c.cutAfterBytes;
    fault.times = 2;
    sim().addFault(fault);
    const auto showsFailure = [&] {
        QVResourceTableViewCell *cell = cellOf(list, kSheetId);
        return cell && cell->downToolButton()->buttonState() == QVResourceTool::Failed &&
               !cell->failedLab()->isHidden() && cell->failedLab()->text() == QStringLiteral("下载失败") &&
               cell->timeLab()->isHidden() && cell->progressView()->isHidden() &&
               !cell->downToolButton()->isHidden() && !cell->deleteDownButton()->isHidden();
    };

    touchRow(list, kSheetId);
    QINDRA_PUMP_UNTIL(engine.keys().isEmpty());
    EXPECT_TRUE(showsFailure());
    EXPECT_EQ(QFileInfo(sheetPart()).size(), c.partLeft);
    list->myTableView()->reloadData();
    EXPECT_TRUE(showsFailure()) << "filled again, the row forgot the failure";

    // Read before any event runs: a refusal from the local server can come back within one pass.
    cellOf(list, kSheetId)->downToolButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(stateOf(list, kSheetId), unsigned(QVResourceTool::Downloading));
    EXPECT_TRUE(cellOf(list, kSheetId)->failedLab()->isHidden());
    QINDRA_PUMP_UNTIL(engine.keys().isEmpty());
    EXPECT_EQ(sim().requests("GET", kSheetPath).size(), 2);
    EXPECT_TRUE(showsFailure()) << "the retry failed in silence";

    touchRow(list, kSheetId);
    QINDRA_PUMP_UNTIL(stateOf(list, kSheetId) == unsigned(QVResourceTool::Downloaded));
    EXPECT_EQ(transferBytes(sheetFile()), sheetBytes);
    EXPECT_TRUE(cellOf(list, kSheetId)->failedLab()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Failures, ResourceFailedDownloadTest,
                         ::testing::Values(FailedDownloadCase{"refused", 404, -1, 0},
                                           FailedDownloadCase{"cut off", std::nullopt, kSheetCut,
                                                              kSheetCut}));

namespace {

// A resource of class 1011's course whose row shows one name and type while the answer names another
// suffix.
struct ServerSuffixCase
{
    const char *scenario;
    const char *shownName;
    const char *shownType;
    const char *answeredSuffix;
    const char *keptAs;
    bool opens;
};

void PrintTo(const ServerSuffixCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class ResourceServerSuffixTest : public ResourceTransferScreensTest,
                                 public ::testing::WithParamInterface<ServerSuffixCase>
{
};

constexpr qint64 kSuffixItemId = 99001;

} // namespace

// The server used to pick how a downloaded file opens: a row showing "成绩单.pdf" with a PDF icon was
// kept as 2_99001.desktop and handed to the desktop's opener when touched. The file is kept as its row
// shows it, and a launcher or a script is never handed to the opener; the user hears that it does not
// open.
TEST_P(ResourceServerSuffixTest, TheRowNotTheAnswerPicksHowItOpens)
{
    const ServerSuffixCase &c = GetParam();
    simServer().data().insert(
        "resourceAttachments",
        QJsonObject{{"id", kSuffixItemId},
                    {"scope", "classes"},
                    {"schoolId", 101},
                    {"classesId", 1011},
                    {"courseId", 502},
                    {"from", "班级老师"},
                    {"pushDate", 1772200000000.0},
                    {"downloadCount", 0},
                    {"attachment", QJsonObject{{"attachmentName", c.shownName},
                                               {"attachmentSize", 4096},
                                               {"attachmentSuffix", c.answeredSuffix},
                                               {"attachmentContentType", c.shownType},
                                               {"attachmentWebAddr", "/101/resource/99001.bin"}}}});
    QVResourceListViewController *list = openList();
    ASSERT_GE(rowOf(list, kSuffixItemId), 0);
    touchRow(list, kSuffixItemId);
    QINDRA_PUMP_UNTIL(stateOf(list, kSuffixItemId) == 3u);
    const QString kept = QVResourceTool::getResourcePathWithFileName(QString::fromUtf8(c.keptAs));
    EXPECT_EQ(QFileInfo(kept).size(), 4096);

    touchRow(list, kSuffixItemId);
    if (c.opens) {
        EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(kept)});
        EXPECT_TRUE(alertMessages().isEmpty());
        return;
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.value(0).toString().toStdString();
    QINDRA_PUMP_UNTIL(!alertMessages().isEmpty());
    EXPECT_EQ(alertMessages(), QStringList{QString::fromUtf8(QVDownloadedFileOpener::kCannotOpenText)});
    ASSERT_NO_FATAL_FAILURE(answerAlert(0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceServerSuffixTest,
    ::testing::Values(ServerSuffixCase{"PdfRowLauncherAnswer", "成绩单.pdf", "pdf", "desktop", "2_99001.pdf",
                                       true},
                      ServerSuffixCase{"LauncherRow", "成绩单.desktop", "other", "desktop", "2_99001", false},
                      ServerSuffixCase{"ScriptShownAsADocument", "setup.sh", "doc", "sh", "2_99001", false}),
    [](const auto &info) { return std::string(info.param.scenario); });

namespace {

class ResourceAddSheetTest : public ResourceTransferScreensTest
{
protected:
    // A picture file of the album, served by the test's photo library; its path.
    QString albumPicture(const QString &name, const QColor &color)
    {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture(color).save(&buffer, "PNG");
        const QUrl url = albumFile(name, png);
        return platform::PhotoLibrary::filePathOf(url);
    }
    // Picks `index` of the add sheet.
    void chooseFromSheet(QVResourceListViewController *list, int index)
    {
        list->addButtonPressed();
        support::pumpEvents();
        ZRActionSheet *shown = sheet();
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->rowButtons().size(), 5);
        EXPECT_EQ(shown->rowButtons().at(2)->title(Control::StateNormal), QStringLiteral("上传视频"));
        shown->buttonPressed(shown->rowButtons().at(index));
        support::pumpEvents();
    }
};

} // namespace

// Two pictures picked from the add sheet go to the upload queue with the class target: the header over
// the list counts both while they run; each accepted upload reloads the list with its notice bar; when
// all are done the list covers the header again. The notices go after two seconds. The camera says
// there is none and presents nothing.
TEST_F(ResourceAddSheetTest, UploadsTwoPicturesAndReportsThem)
{
    QVResourceListViewController *list = openList();
    const qsizetype rowsBefore = list->resourceData().size();
    const QRectF listFrame = list->myTableView()->frame();
    const QStringList chosen{albumPicture("a.png", Qt::red), albumPicture("b.png", Qt::blue)};
    list->setImagePickerChooser([chosen](bool multiple) { return multiple ? chosen : QStringList(); });
    holdAttachments();
    ASSERT_NO_FATAL_FAILURE(chooseFromSheet(list, 1));
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 2);
    QINDRA_PUMP_UNTIL(list->headButton()->currentTitle() == QStringLiteral("2个文件正在上传，查看详情。"));
    EXPECT_EQ(list->myTableView()->frame().top(), listFrame.top() + 44);
    EXPECT_EQ(list->headerView()->frame().top(), listFrame.top());
    // The header opens the upload list, which hears the queue; back on the list, the list hears it.
    list->headerProgressViewPressed();
    support::pumpEvents();
    ASSERT_NE(qobject_cast<QVUploadListViewController *>(topScreen()), nullptr);
    EXPECT_EQ(queue().progressDelegate(), topScreen());
    navigation->popViewControllerAnimated(false);
    support::pumpEvents();
    EXPECT_EQ(queue().progressDelegate(), list);

    const int listsBefore = int(sim().requests("GET", kListPath).size());
    simServer().clearFaults();
    simServer().releaseHeld();
    QINDRA_PUMP_UNTIL(resourcePosts() == 2 && list->noticeTexts().size() == 2);
    QINDRA_PUMP_UNTIL(list->resourceData().size() == rowsBefore + 2);
    EXPECT_EQ(list->noticeTexts(),
              QStringList(2, QString::fromUtf8(QVResourceListViewController::kUploadSucceededText)));
    EXPECT_GE(int(sim().requests("GET", kListPath).size()), listsBefore + 1);
    QINDRA_PUMP_UNTIL(list->myTableView()->frame() == listFrame);
    const sim::SimLogEntry post = sim().requests("POST", upload_test::kClassResourcePath).first();
    EXPECT_EQ(post.value("classesId"), QStringLiteral("1011"));
    EXPECT_EQ(post.value("courseId"), QStringLiteral("502"));
    EXPECT_EQ(post.value("open"), QStringLiteral("0"));
    advance(2000);
    support::pumpEvents();
    EXPECT_TRUE(list->noticeTexts().isEmpty());

    ASSERT_NO_FATAL_FAILURE(chooseFromSheet(list, 0));
    EXPECT_EQ(alertMessages(), QStringList{QString::fromUtf8(QVResourceListViewController::kNoCameraText)});
    ASSERT_NO_FATAL_FAILURE(answerAlert(0));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(attachmentPosts(), 2);
}

// A second step the server refuses is no success: its notice says the upload failed, the list is not
// asked again for it, and only the accepted upload reports success. Would catch success taken from the
// file having arrived, or a header and notices that count refused uploads.
TEST_F(ResourceAddSheetTest, ARefusedUploadShowsAsAFailure)
{
    QVResourceListViewController *list = openList();
    const QStringList chosen{albumPicture("a.png", Qt::red), albumPicture("b.png", Qt::blue)};
    list->setImagePickerChooser([chosen](bool) { return chosen; });
    sim::SimFault refuse = support::answerWith("POST", upload_test::kClassResourcePath, 403,
                                               R"({"success": false, "message": "不是本班老师"})");
    refuse.times = 1;
    sim().addFault(refuse);
    const int listsBefore = int(sim().requests("GET", kListPath).size());
    ASSERT_NO_FATAL_FAILURE(chooseFromSheet(list, 1));
    QINDRA_PUMP_UNTIL(resourcePosts() == 2 && list->noticeTexts().size() == 2);
    QINDRA_PUMP_UNTIL(int(sim().requests("GET", kListPath).size()) == listsBefore + 1);
    support::pumpEvents();
    QStringList notices = list->noticeTexts();
    std::sort(notices.begin(), notices.end());
    QStringList expected{QString::fromUtf8(QVResourceListViewController::kUploadFailedText),
                         QString::fromUtf8(QVResourceListViewController::kUploadSucceededText)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(notices, expected);
    EXPECT_EQ(int(sim().requests("GET", kListPath).size()), listsBefore + 1);
    EXPECT_EQ(paused().size(), 1);
    EXPECT_EQ(finished().size(), 1);
}

// "上传视频" hands the picked video to the upload queue by its album reference URL, as a video with
// the class target, its bytes untouched; cancelling the picker uploads nothing.
TEST_F(ResourceAddSheetTest, UploadsAPickedVideo)
{
    QVResourceListViewController *list = openList();
    const QByteArray movie = upload_test::movieBytes("qt  ", 4096);
    const QUrl url = albumFile(QStringLiteral("IMG_0042.MOV"), movie);
    QStringList chosen;
    list->setImagePickerChooser([&chosen](bool) { return chosen; });
    ASSERT_NO_FATAL_FAILURE(chooseFromSheet(list, 2));
    support::pumpEvents();
    EXPECT_TRUE(running().isEmpty() && finished().isEmpty()) << "cancelled";

    chosen = {platform::PhotoLibrary::filePathOf(url)};
    holdAttachments();
    ASSERT_NO_FATAL_FAILURE(chooseFromSheet(list, 2));
    QINDRA_PUMP_UNTIL(running().size() == 1);
    const QVariantMap record = running().first().toMap();
    EXPECT_EQ(record.value("attachmentType").toString(), QStringLiteral("video"));
    EXPECT_EQ(record.value("type").toString(), QStringLiteral("video/quicktime"));
    EXPECT_EQ(record.value("urlPath").toString(), QStringLiteral("resourceAttachment/classes"));
    EXPECT_TRUE(copyBytes(record) == movie);
    EXPECT_EQ(services->photos().lookups(), QList<QUrl>{url});
    simServer().clearFaults();
    simServer().releaseHeld();
    QINDRA_PUMP_UNTIL(finished().size() == 1);
}
