// The upload queue against the simulated server: where a record lives after each move, and what
// survives the end of a run.
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include <csignal>

#include <sys/stat.h>

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include "core/TimeSeparate.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/AlertView.h"
#include "resources/UploadFixture.h"
#include "widgets/ZRMyViewController.h"

namespace {

using namespace upload_test;

struct RecordMoveCase
{
    const char *title;
    // Brings one started picture (running, its file step held) to the situation under test.
    std::function<void(UploadFixture &fixture, OutcomeCounter &outcomes)> move;
    int running;
    int paused;
    int finished;
    // "requestType" of the paused record; -1 when none is paused.
    int requestType;
    bool keepsAttachmentId;
    int failedReports;

    friend std::ostream &operator<<(std::ostream &out, const RecordMoveCase &c) { return out << c.title; }
};

class UploadRecordMoveTest : public UploadFixture, public ::testing::WithParamInterface<RecordMoveCase>
{
public:
    using UploadFixture::answer;
    using UploadFixture::holdAttachments;
    using UploadFixture::sim;
};

// The record's moves over the three archives: after each, it is in exactly one archive (never lost,
// never doubled), a failure of either step is a failed record that the listener hears of, only an
// accepted second step finishes it, and its copy of the file lives exactly as long as the record.
TEST_P(UploadRecordMoveTest, RecordIsInExactlyOneArchive)
{
    const RecordMoveCase &c = GetParam();
    OutcomeCounter outcomes;
    queue().setProgressDelegate(&outcomes);
    const int hold = holdAttachments();
    queue().startUploadWithData({picture(Qt::red)}, classTarget());
    ASSERT_EQ(running().size(), 1);
    const QVariantMap started = running().at(0).toMap();
    const QString copy = started.value(QStringLiteral("filePath")).toString();
    ASSERT_TRUE(QFileInfo::exists(copy));
    EXPECT_FALSE(started.contains(QStringLiteral("data"))) << "a record holds a path, never the bytes";
    QINDRA_PUMP_UNTIL(sim().server().heldCount() == 1);
    sim().server().removeFault(hold);

    c.move(*this, outcomes);

    EXPECT_EQ(running().size(), c.running);
    EXPECT_EQ(paused().size(), c.paused);
    EXPECT_EQ(finished().size(), c.finished);
    if (c.requestType >= 0 && !paused().isEmpty()) {
        const QVariantMap record = paused().at(0).toMap();
        EXPECT_EQ(record.value(QStringLiteral("requestType")).toInt(), c.requestType);
        EXPECT_EQ(record.contains(QStringLiteral("attachmentId")), c.keepsAttachmentId);
        EXPECT_EQ(record.value(QStringLiteral("tag")), started.value(QStringLiteral("tag")));
    }
    EXPECT_EQ(outcomes.failed, c.failedReports);
    EXPECT_EQ(outcomes.finished, c.finished);
    EXPECT_EQ(QFileInfo::exists(copy), c.running + c.paused > 0);
}

UploadRecordMoveTest *moveFixture(UploadFixture &fixture)
{
    return static_cast<UploadRecordMoveTest *>(&fixture);
}

void releaseFile(UploadFixture &fixture)
{
    moveFixture(fixture)->sim().releaseHeld();
}

INSTANTIATE_TEST_SUITE_P(
    Moves, UploadRecordMoveTest,
    ::testing::Values(
        RecordMoveCase{"start", [](UploadFixture &, OutcomeCounter &) {}, 1, 0, 0, -1, false, 0},
        RecordMoveCase{
            "pause",
            [](UploadFixture &, OutcomeCounter &) {
                QVUploadHndler &q = QVUploadHndler::sharedUploadHndler();
                q.clearCurUploadTaskWithUserInfo(
                    QVUploadArchive::currentUser().read(QVUploadArchive::kRunningArchive).at(0).toMap());
            },
            0, 1, 0, 0, false, 0},
        RecordMoveCase{
            "pause_all",
            [](UploadFixture &, OutcomeCounter &) { QVUploadHndler::sharedUploadHndler().clearCurAllTask(); },
            0, 1, 0, 0, false, 0},
        RecordMoveCase{"pause_all_then_start_all",
                       [](UploadFixture &, OutcomeCounter &) {
                           QVUploadHndler::sharedUploadHndler().clearCurAllTask();
                           QVUploadHndler::sharedUploadHndler().startCurAllTask();
                       },
                       1, 0, 0, -1, false, 0},
        RecordMoveCase{"file_step_server_error",
                       [](UploadFixture &fixture, OutcomeCounter &outcomes) {
                           moveFixture(fixture)->answer(kAttachmentPath, 500, "{}");
                           QVUploadHndler::sharedUploadHndler().clearCurAllTask();
                           QVUploadHndler::sharedUploadHndler().startCurAllTask();
                           EXPECT_TRUE(support::pumpUntil([&] { return outcomes.failed == 1; }));
                       },
                       0, 1, 0, 1, false, 1},
        RecordMoveCase{"file_step_without_attachment",
                       [](UploadFixture &fixture, OutcomeCounter &outcomes) {
                           moveFixture(fixture)->answer(kAttachmentPath, 200, R"({"data":[{"name":"x"}]})");
                           QVUploadHndler::sharedUploadHndler().clearCurAllTask();
                           QVUploadHndler::sharedUploadHndler().startCurAllTask();
                           EXPECT_TRUE(support::pumpUntil([&] { return outcomes.failed == 1; }));
                       },
                       0, 1, 0, 1, false, 1},
        RecordMoveCase{"resource_step_refused",
                       [](UploadFixture &fixture, OutcomeCounter &outcomes) {
                           moveFixture(fixture)->answer(kClassResourcePath, 403,
                                                        R"({"success":false,"message":"no"})");
                           releaseFile(fixture);
                           EXPECT_TRUE(support::pumpUntil([&] { return outcomes.failed == 1; }));
                       },
                       0, 1, 0, 1, true, 1},
        RecordMoveCase{"resource_step_answers_no_success",
                       [](UploadFixture &fixture, OutcomeCounter &outcomes) {
                           moveFixture(fixture)->answer(kClassResourcePath, 200,
                                                        R"({"success":false,"message":"no"})");
                           releaseFile(fixture);
                           EXPECT_TRUE(support::pumpUntil([&] { return outcomes.failed == 1; }));
                       },
                       0, 1, 0, 1, true, 1},
        RecordMoveCase{"finish",
                       [](UploadFixture &fixture, OutcomeCounter &outcomes) {
                           releaseFile(fixture);
                           EXPECT_TRUE(support::pumpUntil([&] { return outcomes.finished == 1; }));
                       },
                       0, 0, 1, -1, false, 0},
        RecordMoveCase{
            "delete_running",
            [](UploadFixture &, OutcomeCounter &) {
                QVUploadHndler::sharedUploadHndler().deleteUploadEntry(
                    QVUploadArchive::currentUser().read(QVUploadArchive::kRunningArchive).at(0).toMap());
            },
            0, 0, 0, -1, false, 0},
        RecordMoveCase{
            "clear",
            [](UploadFixture &, OutcomeCounter &) { QVUploadHndler::sharedUploadHndler().clearAllRecords(); },
            0, 0, 0, -1, false, 0}),
    [](const auto &info) { return std::string(info.param.title); });

// A finished upload's entry is the server's attachment record with the finishing date, and the server
// holds exactly one attachment and one resource of the picture's bytes.
TEST_F(UploadFixture, FinishedEntryIsTheServersAttachment)
{
    OutcomeCounter outcomes;
    queue().setProgressDelegate(&outcomes);
    queue().startUploadWithData({picture(Qt::blue)}, classTarget());
    const QByteArray bytes = copyBytes(running().at(0).toMap());
    ASSERT_FALSE(bytes.isEmpty());
    QINDRA_PUMP_UNTIL(outcomes.finished == 1);
    const QVariantMap entry = finished().at(0).toMap();
    EXPECT_GT(entry.value(QStringLiteral("attachmentId")).toLongLong(), 0);
    EXPECT_FALSE(entry.contains(QStringLiteral("tag")));
    EXPECT_EQ(entry.value(QStringLiteral("date")).toString().size(), 19);
    EXPECT_EQ(sim::attachmentCountWithMd5(sim().server().data(), md5(bytes)), 1);
    EXPECT_EQ(sim::resourceCountWithMd5(sim().server().data(), md5(bytes)), 1);
    QINDRA_PUMP_UNTIL(outcomes.allFinished >= 1);
}

// A record whose resource step was refused keeps its attachment id: starting it again sends only the
// resource step, so the file is not uploaded twice and the server ends with one attachment and one
// resource of it.
TEST_F(UploadFixture, RestartAfterRefusedResourceStepSendsThatStepOnly)
{
    OutcomeCounter outcomes;
    queue().setProgressDelegate(&outcomes);
    const int refuse = answer(kClassResourcePath, 403, R"({"success":false,"message":"no"})");
    queue().startUploadWithData({picture(Qt::green)}, classTarget());
    const QByteArray bytes = copyBytes(running().at(0).toMap());
    QINDRA_PUMP_UNTIL(outcomes.failed == 1);
    sim().server().removeFault(refuse);
    ASSERT_EQ(attachmentPosts(), 1);

    queue().addUploadRequestWithData(paused().at(0).toMap(), nullptr);
    EXPECT_EQ(running().size(), 1);
    EXPECT_TRUE(paused().isEmpty());
    QINDRA_PUMP_UNTIL(outcomes.finished == 1);
    EXPECT_EQ(attachmentPosts(), 1);
    EXPECT_EQ(resourcePosts(), 2);
    EXPECT_EQ(sim::attachmentCountWithMd5(sim().server().data(), md5(bytes)), 1);
    EXPECT_EQ(sim::resourceCountWithMd5(sim().server().data(), md5(bytes)), 1);
}

// The end of a run while a file step was open leaves the record running without a request. The next
// run shows it once, as interrupted (paused, "requestType" 0), never as finished; a copy left without
// a record by a kill is removed; and new tags continue after the journal's largest, so a new record
// cannot be mistaken for the old one.
TEST_F(UploadFixture, RunEndedMidUploadComesBackInterrupted)
{
    holdAttachments();
    queue().startUploadWithData({picture(Qt::red), picture(Qt::yellow)}, classTarget());
    QINDRA_PUMP_UNTIL(sim().server().heldCount() == 2);
    ASSERT_EQ(running().size(), 2);
    const QString stray =
        QVUploadHndler::uploadFolder(QVUserTool::currentUserId()) + QStringLiteral("/999_0.jpg");
    QFile(stray).open(QIODevice::WriteOnly);

    QVUploadHndler::resetSharedUploadHndler(); // the next run
    const QVariantList entries = queue().allEntries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_TRUE(running().isEmpty());
    ASSERT_EQ(paused().size(), 2);
    for (const QVariant &entry : entries) {
        EXPECT_EQ(entry.toMap().value(QStringLiteral("requestType")).toInt(),
                  QVUploadHndler::kRequestStarted);
        EXPECT_EQ(queue().stateOfEntry(entry.toMap()), QVUploadHndler::EntryState::Paused);
        EXPECT_TRUE(QFileInfo::exists(entry.toMap().value(QStringLiteral("filePath")).toString()));
    }
    EXPECT_FALSE(QFileInfo::exists(stray));
    EXPECT_FALSE(queue().isHaveUploadTask()) << "nothing restarts by itself";

    queue().startUploadWithData({picture(Qt::black)}, classTarget());
    EXPECT_EQ(running().at(0).toMap().value(QStringLiteral("tag")).toInt(), 102);
}

// Pictures started in one call get the tags 100, 101 and 102 in item order and are named by their
// time; a video of the album keeps its lower-cased name, its type is that of its bytes, and its record
// points at a copy with the same bytes; an album error makes no record.
TEST_F(UploadFixture, RecordsOfPicturesAndAlbumItems)
{
    holdAttachments();
    queue().startUploadWithData(
        {picture(Qt::red), picture(Qt::green), picture(Qt::blue), QStringLiteral("x")}, classTarget());
    ASSERT_EQ(running().size(), 3);
    const QString date = TimeSeparate::dateAllToString(platform::Clock::now());
    for (int i = 0; i < 3; ++i) {
        const QVariantMap record = running().at(i).toMap();
        EXPECT_EQ(record.value(QStringLiteral("tag")).toInt(), 100 + i);
        EXPECT_EQ(record.value(QStringLiteral("attachmentName")).toString(), date + QStringLiteral(".jpg"));
        EXPECT_EQ(record.value(QStringLiteral("type")).toString(), QStringLiteral("image/jpeg"));
        EXPECT_EQ(record.value(QStringLiteral("urlPath")).toString(),
                  QStringLiteral("resourceAttachment/classes"));
    }

    const QByteArray movie = movieBytes("qt  ", 100'000);
    const QUrl url = albumFile(QStringLiteral("IMG_0042.MOV"), movie);
    const QUrl broken = albumFile(QStringLiteral("IMG_0043.MOV"), "x");
    services->photos().setError(broken, QStringLiteral("gone"));
    queue().startUploadWithData({QVariantMap{{"url", broken}, {"dataType", "video"}},
                                 QVariantMap{{"url", url}, {"dataType", "video"}}},
                                classTarget());
    QINDRA_PUMP_UNTIL(running().size() == 4);
    support::pumpEvents();
    ASSERT_EQ(running().size(), 4);
    const QVariantMap video = running().at(3).toMap();
    EXPECT_EQ(video.value(QStringLiteral("attachmentName")).toString(), QStringLiteral("img_0042.mov"));
    EXPECT_EQ(video.value(QStringLiteral("attachmentType")).toString(), QStringLiteral("video"));
    EXPECT_EQ(video.value(QStringLiteral("type")).toString(), QStringLiteral("video/quicktime"));
    EXPECT_EQ(video.value(QStringLiteral("tag")).toInt(), 103);
    EXPECT_TRUE(copyBytes(video) == movie);
}

// An album item goes up under the type of its bytes, whatever its name or its kind says: a PNG picture
// is no "image/jpeg", a QuickTime movie no "video/MOV", an MP4 movie named .MOV no QuickTime one. The
// record keeps the type, and the file part that reaches the server names it. Would catch a type made
// from the item's kind and the name's extension.
struct AlbumKindCase
{
    const char *name;
    const char *fileName;
    const char *dataType;
    std::function<QByteArray()> bytes;
    const char *type;

    friend std::ostream &operator<<(std::ostream &out, const AlbumKindCase &c) { return out << c.name; }
};

QByteArray encodedPicture(const char *format)
{
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class UploadAlbumKindTest : public UploadFixture, public ::testing::WithParamInterface<AlbumKindCase>
{
};

TEST_P(UploadAlbumKindTest, NamesTheTypeOfTheBytes)
{
    const AlbumKindCase &c = GetParam();
    const QByteArray bytes = c.bytes();
    const QUrl url = albumFile(QString::fromLatin1(c.fileName), bytes);
    holdAttachments();
    queue().startUploadWithData({QVariantMap{{"url", url}, {"dataType", c.dataType}}}, classTarget());
    QINDRA_PUMP_UNTIL(attachmentPosts() == 1);
    ASSERT_EQ(running().size(), 1);
    EXPECT_EQ(running().at(0).toMap().value(QStringLiteral("type")).toString(), QString::fromLatin1(c.type));
    const sim::SimLogEntry post = sim().requests(QStringLiteral("POST"), kAttachmentPath).last();
    const auto part = std::find_if(post.parts.cbegin(), post.parts.cend(),
                                   [](const sim::SimPart &p) { return p.name == QLatin1String("content"); });
    ASSERT_NE(part, post.parts.cend());
    EXPECT_EQ(part->contentType, QString::fromLatin1(c.type));
    EXPECT_EQ(part->size, bytes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UploadAlbumKindTest,
    ::testing::Values(AlbumKindCase{"PngPicture", "IMG_0001.PNG", "image",
                                    [] { return encodedPicture("PNG"); }, "image/png"},
                      AlbumKindCase{"PngNamedJpeg", "IMG_0002.JPG", "image",
                                    [] { return encodedPicture("PNG"); }, "image/png"},
                      AlbumKindCase{"JpegPicture", "IMG_0003.JPG", "image",
                                    [] { return encodedPicture("JPEG"); }, "image/jpeg"},
                      AlbumKindCase{
                          "GifPicture", "IMG_0004.GIF", "image",
                          [] { return QByteArray("GIF89a") + QByteArray::fromHex("0100010000000000") + ";"; },
                          "image/gif"},
                      AlbumKindCase{"QuickTimeMovie", "IMG_0042.MOV", "video",
                                    [] { return movieBytes("qt  ", 4096); }, "video/quicktime"},
                      AlbumKindCase{"Mp4NamedMov", "IMG_0043.MOV", "video",
                                    [] { return movieBytes("mp42", 4096); }, "video/mp4"},
                      AlbumKindCase{"UnknownBytes", "IMG_0044.MOV", "video",
                                    [] { return QByteArray::fromHex("00ff00fe") + QByteArray(500, '\x01'); },
                                    "application/octet-stream"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace

namespace {

// An album file the test feeds through a pipe, so that its copy waits on the test, half of it at a time.
class PipedAlbumFile
{
public:
    PipedAlbumFile(const QString &path, const QByteArray &bytes) : m_path(path), m_bytes(bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        m_made = ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
        // A copy that stops reading must fail the test, not end the process on the writer's next write.
        m_oldPipeSignal = ::signal(SIGPIPE, SIG_IGN);
    }
    ~PipedAlbumFile()
    {
        m_goOn.release();
        if (m_writer.joinable())
            m_writer.join();
        ::signal(SIGPIPE, m_oldPipeSignal);
    }
    bool made() const { return m_made; }

    // Writes the first half once the copy opens the pipe, then the rest once goOn() is called. A copy
    // that holds up the user interface never lets the test call goOn(): after 10 s the writer goes on by
    // itself (and says so), so that such a test fails instead of hanging.
    void startWriting()
    {
        m_writer = std::thread([this] {
            QFile pipe(m_path);
            if (!pipe.open(QIODevice::WriteOnly))
                return;
            pipe.write(m_bytes.left(m_bytes.size() / 2));
            pipe.flush();
            m_halfWritten = true;
            m_toldToGoOn = m_goOn.tryAcquire(1, 10'000);
            pipe.write(m_bytes.mid(m_bytes.size() / 2));
            pipe.close();
        });
    }
    bool halfWritten() const { return m_halfWritten; }
    void goOn() { m_goOn.release(); }
    // Waits for the writer; whether it went on because it was told to.
    bool finish()
    {
        if (m_writer.joinable())
            m_writer.join();
        return m_toldToGoOn;
    }

private:
    QString m_path;
    QByteArray m_bytes;
    bool m_made = false;
    std::thread m_writer;
    QSemaphore m_goOn;
    std::atomic<bool> m_halfWritten{false};
    std::atomic<bool> m_toldToGoOn{false};
    void (*m_oldPipeSignal)(int) = SIG_DFL;
};

QStringList uploadFolderFiles()
{
    return QDir(QVUploadHndler::uploadFolder(QVUserTool::currentUserId()))
        .entryList(QDir::Files | QDir::Hidden | QDir::System);
}

QStringList visibleAlertTexts()
{
    QStringList texts;
    for (platform::ui::AlertView *alert : platform::ui::AlertView::visibleAlerts())
        texts << alert->message();
    return texts;
}

} // namespace

// A film picked for upload used to be copied whole into the home on the user-interface thread: 1.5 GB
// froze the window for seconds. The copy runs beside it: while the file is still coming in, a timer of
// the window fires and the list shows the upload under way; the record is journaled, and its file
// sent, only once its copy holds every byte.
TEST_F(UploadFixture, AFileIsCopiedWhileTheWindowGoesOn)
{
    const QByteArray movie = movieBytes("qt  ", 1024 * 1024);
    PipedAlbumFile album(homePath() + QStringLiteral("/album/IMG_0100.MOV"), movie);
    ASSERT_TRUE(album.made());
    const QUrl url = services->photos().addFile(homePath() + QStringLiteral("/album/IMG_0100.MOV"));
    holdAttachments();
    album.startWriting();
    QTimer window;
    window.setInterval(0);
    QObject::connect(&window, &QTimer::timeout, [&album] {
        if (album.halfWritten())
            album.goOn();
    });
    window.start();
    queue().startUploadWithData({QVariantMap{{"url", url}, {"dataType", "video"}}}, classTarget());
    QINDRA_PUMP_UNTIL(album.halfWritten() && queue().allEntries().size() == 1);
    EXPECT_EQ(queue().stateOfEntry(queue().allEntries().first().toMap()),
              QVUploadHndler::EntryState::Uploading);
    EXPECT_TRUE(queue().isHaveUploadTask());

    QINDRA_PUMP_UNTIL(attachmentPosts() == 1);
    EXPECT_TRUE(album.finish()) << "the window stood still while the file was copied";
    ASSERT_EQ(running().size(), 1);
    EXPECT_TRUE(copyBytes(running().first().toMap()) == movie);
    EXPECT_EQ(running().first().toMap().value(QStringLiteral("type")).toString(),
              QStringLiteral("video/quicktime"));
}

namespace {

// What the user does while a picked file is still being copied.
struct CopyStopCase
{
    const char *name;
    std::function<void(const QVariantMap &entry)> stop;
    // Stopped once the copy is whole on disk but before the window has heard so.
    bool copied = false;

    friend std::ostream &operator<<(std::ostream &out, const CopyStopCase &c) { return out << c.name; }
};

class UploadCopyStopTest : public UploadFixture, public ::testing::WithParamInterface<CopyStopCase>
{
};

} // namespace

// Pausing, deleting or clearing an upload whose file is still being copied, or the end of the run,
// leaves nothing behind: no record, no copy or half a copy in the upload folder, nothing sent; also
// when the copy was whole already but its end not yet heard.
TEST_P(UploadCopyStopTest, LeavesNothingBehind)
{
    PipedAlbumFile album(homePath() + QStringLiteral("/album/IMG_0101.MOV"), movieBytes("qt  ", 512 * 1024));
    ASSERT_TRUE(album.made());
    const QUrl url = services->photos().addFile(homePath() + QStringLiteral("/album/IMG_0101.MOV"));
    album.startWriting();
    queue().startUploadWithData({QVariantMap{{"url", url}, {"dataType", "video"}}}, classTarget());
    QINDRA_PUMP_UNTIL(album.halfWritten() && queue().allEntries().size() == 1);
    const QVariantMap entry = queue().allEntries().first().toMap();

    album.goOn();
    if (GetParam().copied) {
        // Waits for the file, without turning the event loop, so that the end of the copy is not told.
        EXPECT_TRUE(album.finish());
        QElapsedTimer waited;
        waited.start();
        const QString copy = entry.value(QStringLiteral("filePath")).toString();
        while (!QFileInfo::exists(copy) && waited.elapsed() < 10'000)
            QThread::yieldCurrentThread();
        ASSERT_TRUE(QFileInfo::exists(copy));
    }
    GetParam().stop(entry);
    support::pumpEvents();
    EXPECT_TRUE(album.finish());
    EXPECT_TRUE(queue().allEntries().isEmpty());
    EXPECT_TRUE(running().isEmpty() && paused().isEmpty());
    EXPECT_EQ(uploadFolderFiles(), QStringList());
    EXPECT_FALSE(queue().isHaveUploadTask());
    EXPECT_EQ(attachmentPosts(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, UploadCopyStopTest,
    ::testing::Values(
        CopyStopCase{"Paused",
                     [](const QVariantMap &entry) {
                         QVUploadHndler::sharedUploadHndler().clearCurUploadTaskWithUserInfo(entry);
                     }},
        CopyStopCase{"PausedOnceCopied",
                     [](const QVariantMap &entry) {
                         QVUploadHndler::sharedUploadHndler().clearCurUploadTaskWithUserInfo(entry);
                     },
                     true},
        CopyStopCase{"RunEndedOnceCopied",
                     [](const QVariantMap &) { QVUploadHndler::resetSharedUploadHndler(); }, true},
        CopyStopCase{"PausedAll",
                     [](const QVariantMap &) { QVUploadHndler::sharedUploadHndler().clearCurAllTask(); }},
        CopyStopCase{
            "Deleted",
            [](const QVariantMap &entry) { QVUploadHndler::sharedUploadHndler().deleteUploadEntry(entry); }},
        CopyStopCase{"Cleared",
                     [](const QVariantMap &) { QVUploadHndler::sharedUploadHndler().clearAllRecords(); }},
        CopyStopCase{"RunEnded", [](const QVariantMap &) { QVUploadHndler::resetSharedUploadHndler(); }}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

// A picked file the queue does not take.
struct RefusedFileCase
{
    const char *name;
    std::function<QString(const QString &home)> make; // makes the file; its path
    const char *message;

    friend std::ostream &operator<<(std::ostream &out, const RefusedFileCase &c) { return out << c.name; }
};

class UploadRefusedFileTest : public UploadFixture, public ::testing::WithParamInterface<RefusedFileCase>
{
};

// A file of `size` bytes that takes no room on the disk.
QString sparseAlbumFile(const QString &home, const QString &name, qint64 size)
{
    QDir().mkpath(home + QStringLiteral("/album"));
    const QString path = home + QStringLiteral("/album/") + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.resize(size))
        return {};
    return path;
}

} // namespace

// A file larger than the server takes, or than a phone would send, is refused with a message that
// says why, and one that cannot be read says it was not uploaded: no record, nothing in the upload
// folder, nothing sent. The film of 1.5 GB used to be copied whole, doubling its room on the disk.
TEST_P(UploadRefusedFileTest, SaysSoAndKeepsNothing)
{
    show(new ZRMyViewController(), QSizeF(375, 667)); // where the message shows
    const QString path = GetParam().make(homePath());
    ASSERT_FALSE(path.isEmpty());
    const QUrl url = services->photos().addFile(path);
    queue().startUploadWithData({QVariantMap{{"url", url}, {"dataType", "video"}}}, classTarget());
    QINDRA_PUMP_UNTIL(!visibleAlertTexts().isEmpty());
    EXPECT_EQ(visibleAlertTexts(), QStringList{QString::fromUtf8(GetParam().message)});
    platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    support::pumpEvents();
    EXPECT_TRUE(queue().allEntries().isEmpty());
    EXPECT_EQ(uploadFolderFiles(), QStringList());
    EXPECT_FALSE(queue().isHaveUploadTask());
    EXPECT_EQ(attachmentPosts(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UploadRefusedFileTest,
    ::testing::Values(RefusedFileCase{"AFilmOf1_5GB",
                                      [](const QString &home) {
                                          return sparseAlbumFile(home, QStringLiteral("IMG_0200.MOV"),
                                                                 1536LL * 1024 * 1024);
                                      },
                                      QVUploadHndler::kTooLargeText},
                      RefusedFileCase{"AByteOverTheLimit",
                                      [](const QString &home) {
                                          return sparseAlbumFile(home, QStringLiteral("IMG_0201.MOV"),
                                                                 QVUploadHndler::kMaxUploadBytes + 1);
                                      },
                                      QVUploadHndler::kTooLargeText},
                      RefusedFileCase{"Unreadable",
                                      [](const QString &home) {
                                          const QString path = home + QStringLiteral("/album/IMG_0202.MOV");
                                          return QDir().mkpath(path) ? path : QString();
                                      },
                                      QVUploadHndler::kCannotCopyText}),
    [](const auto &info) { return std::string(info.param.name); });

// A file that grows past the limit while it is copied (it measured small when picked) is refused as a
// file too large, and its half copy goes.
TEST_F(UploadFixture, AFileThatGrowsPastTheLimitIsRefused)
{
    show(new ZRMyViewController(), QSizeF(375, 667)); // where the message shows
    PipedAlbumFile album(homePath() + QStringLiteral("/album/IMG_0300.MOV"),
                         movieBytes("qt  ", QVUploadHndler::kMaxUploadBytes + 1));
    ASSERT_TRUE(album.made());
    const QUrl url = services->photos().addFile(homePath() + QStringLiteral("/album/IMG_0300.MOV"));
    album.startWriting();
    album.goOn();
    queue().startUploadWithData({QVariantMap{{"url", url}, {"dataType", "video"}}}, classTarget());
    QINDRA_PUMP_UNTIL(!visibleAlertTexts().isEmpty());
    EXPECT_EQ(visibleAlertTexts(), QStringList{QString::fromUtf8(QVUploadHndler::kTooLargeText)});
    platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    support::pumpEvents();
    album.finish();
    EXPECT_TRUE(queue().allEntries().isEmpty());
    EXPECT_EQ(uploadFolderFiles(), QStringList());
    EXPECT_EQ(attachmentPosts(), 0);
}
