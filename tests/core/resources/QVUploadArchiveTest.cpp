#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "ResourceSession.h"
#include "core/account/QVLocateCacheCleaner.h"
#include "core/resources/QVUploadArchive.h"
#include "platform/foundation/AppHome.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/FullDisk.h"

namespace {

const QString kRunning = QString::fromLatin1(QVUploadArchive::kRunningArchive);
const QString kPaused = QString::fromLatin1(QVUploadArchive::kPausedArchive);
const QString kFinished = QString::fromLatin1(QVUploadArchive::kFinishedArchive);

// An upload record as the queue keeps it: its file's bytes included.
QVariantMap uploadRecord(int tag, const char *requestType = "image")
{
    return QVariantMap{{"tag", tag},
                       {"requestType", requestType},
                       {"fileName", QStringLiteral("%1.jpg").arg(tag)},
                       {"data", QByteArray(64, char('a' + tag))}};
}

QList<int> tagsOf(const QVariantList &records)
{
    QList<int> tags;
    for (const QVariant &record : records)
        tags.append(record.toMap().value("tag").toInt());
    return tags;
}

class QVUploadArchiveTest : public support::AppHomeFixture
{
};

// One step of a scenario on the running and paused archives, and what both hold afterwards.
struct ArchiveStep
{
    enum Action { Append, Remove, Move } action;
    QVariantMap record;
    QList<int> running;
    QList<int> paused;
};

struct ArchiveCase
{
    const char *name;
    QList<ArchiveStep> steps;
};

void PrintTo(const ArchiveCase &archiveCase, std::ostream *out)
{
    *out << archiveCase.name;
}

class UploadArchiveStepsTest : public support::AppHomeFixture,
                               public ::testing::WithParamInterface<ArchiveCase>
{
};

// Append keeps order and duplicates, remove takes every equal record and nothing that differs in any
// key, move takes a record out of one archive and into the other. Each step is checked through a new
// archive object, so nothing is remembered outside the journal.
TEST_P(UploadArchiveStepsTest, StepsLeaveTheArchivesAsExpected)
{
    for (const ArchiveStep &step : GetParam().steps) {
        QVUploadArchive archive(1234);
        switch (step.action) {
        case ArchiveStep::Append:
            ASSERT_TRUE(archive.append(kRunning, step.record)) << archive.errorText().toStdString();
            break;
        case ArchiveStep::Remove:
            ASSERT_TRUE(archive.remove(kRunning, step.record)) << archive.errorText().toStdString();
            break;
        case ArchiveStep::Move:
            ASSERT_TRUE(archive.move(kRunning, kPaused, step.record, step.record));
            break;
        }
        QVUploadArchive reopened(1234);
        EXPECT_EQ(tagsOf(reopened.read(kRunning)), step.running);
        EXPECT_EQ(tagsOf(reopened.read(kPaused)), step.paused);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, UploadArchiveStepsTest,
    ::testing::Values(ArchiveCase{"AppendTwiceThenOneRemoveTakesBoth",
                                  {{ArchiveStep::Append, uploadRecord(1), {1}, {}},
                                   {ArchiveStep::Append, uploadRecord(2), {1, 2}, {}},
                                   {ArchiveStep::Append, uploadRecord(1), {1, 2, 1}, {}},
                                   {ArchiveStep::Remove, uploadRecord(1), {2}, {}}}},
                      ArchiveCase{"RecordDifferingInOneKeyStays",
                                  {{ArchiveStep::Append, uploadRecord(3), {3}, {}},
                                   {ArchiveStep::Remove, uploadRecord(3, "video"), {3}, {}},
                                   {ArchiveStep::Remove, uploadRecord(4), {3}, {}}}},
                      ArchiveCase{"MoveToPaused",
                                  {{ArchiveStep::Append, uploadRecord(5), {5}, {}},
                                   {ArchiveStep::Append, uploadRecord(6), {5, 6}, {}},
                                   {ArchiveStep::Move, uploadRecord(5), {6}, {5}}}}),
    [](const ::testing::TestParamInfo<ArchiveCase> &info) { return std::string(info.param.name); });

// A record read back is equal to the one written, bytes and all, so a caller can remove what it read.
TEST_F(QVUploadArchiveTest, ReadRecordRemovesItself)
{
    QVUploadArchive archive(1);
    ASSERT_TRUE(archive.append(kFinished, uploadRecord(9)));
    const QVariantList read = archive.read(kFinished);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.at(0).toMap(), uploadRecord(9));
    ASSERT_TRUE(archive.remove(kFinished, read.at(0).toMap()));
    EXPECT_TRUE(archive.read(kFinished).isEmpty());
}

// Two users never share archives, and the signed-in user picks which ones are used.
TEST_F(QVUploadArchiveTest, ArchivesArePerUser)
{
    resource_session::signInAs(1, 7);
    ASSERT_TRUE(QVUploadArchive::currentUser().append(kRunning, uploadRecord(1)));
    resource_session::signInAs(0, 8);
    EXPECT_TRUE(QVUploadArchive::currentUser().read(kRunning).isEmpty());
    ASSERT_TRUE(QVUploadArchive::currentUser().append(kRunning, uploadRecord(2)));
    EXPECT_EQ(tagsOf(QVUploadArchive(7).read(kRunning)), QList<int>({1}));
    EXPECT_EQ(tagsOf(QVUploadArchive(8).read(kRunning)), QList<int>({2}));
}

// Clearing the response cache (the setting, or after a crash report) must not take the queued
// uploads: the journal lives outside the cache folder.
TEST_F(QVUploadArchiveTest, ClearingTheResponseCacheKeepsQueuedUploads)
{
    QVUploadArchive archive(3);
    ASSERT_TRUE(archive.append(kRunning, uploadRecord(1)));
    EXPECT_FALSE(archive.path().startsWith(QVLocateCacheCleaner::folderPath()));
    ASSERT_TRUE(QVLocateCacheCleaner::deleteAllLocateCache());
    EXPECT_EQ(tagsOf(QVUploadArchive(3).read(kRunning)), QList<int>({1}));
}

// A journal that cannot be opened (a file stands where its folder belongs) fails each call with a
// reason and leaves the program running.
TEST_F(QVUploadArchiveTest, JournalThatCannotOpenIsReported)
{
    QVUploadArchive archive(5);
    QFile blocker(QFileInfo(archive.path()).absolutePath());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(archive.append(kRunning, uploadRecord(1)));
    EXPECT_FALSE(archive.errorText().isEmpty());
    bool ok = true;
    EXPECT_TRUE(archive.read(kRunning, &ok).isEmpty());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(archive.move(kRunning, kPaused, uploadRecord(1), uploadRecord(1)));
}

// On a full disk the journal does not open (SQLite answers with a disk I/O error). It was set aside
// as corrupt, and every queued upload was forgotten; now each call fails with the reason, the journal
// stays byte for byte, and with room again the queued uploads are all there.
TEST_F(QVUploadArchiveTest, FullDiskLeavesTheQueuedUploads)
{
    QVUploadArchive archive(6);
    ASSERT_TRUE(archive.append(kRunning, uploadRecord(1)));
    ASSERT_TRUE(archive.append(kPaused, uploadRecord(2)));
    QFile journal(archive.path());
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    const QByteArray before = journal.readAll();
    journal.close();
    {
        support::ExpectWarning warning(QStringLiteral("cannot be opened now"));
        support::FileSizeLimit noRoom(0);
        ASSERT_TRUE(noRoom.isActive());
        bool ok = true;
        EXPECT_TRUE(archive.read(kRunning, &ok).isEmpty());
        EXPECT_FALSE(ok);
        EXPECT_FALSE(archive.append(kRunning, uploadRecord(3)));
        EXPECT_TRUE(archive.errorText().contains(QStringLiteral("cannot be opened now")));
        EXPECT_EQ(warning.count(), 2);
    }
    ASSERT_TRUE(journal.open(QIODevice::ReadOnly));
    EXPECT_EQ(journal.readAll(), before);
    journal.close();
    EXPECT_TRUE(
        QDir(QFileInfo(archive.path()).absolutePath()).entryList({"*.corrupt"}, QDir::Files).isEmpty());

    EXPECT_EQ(tagsOf(archive.read(kRunning)), QList<int>({1}));
    EXPECT_EQ(tagsOf(archive.read(kPaused)), QList<int>({2}));
}

} // namespace
