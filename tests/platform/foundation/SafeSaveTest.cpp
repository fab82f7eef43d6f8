#include <algorithm>
#include <cerrno>
#include <functional>
#include <string>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QList>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/SafeSave.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/FullDisk.h"

using platform::SafeSave;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a save of generation `n` writes: each generation is larger than the one before, and the
// second is larger than every room the table gives, so it cannot fit. It stays under the 16 KB a
// buffered QSaveFile holds back until its flush, where Qt 6.4 misses the failure.
QString textOf(int generation)
{
    return QString(2500 * generation, QLatin1Char('a' + generation));
}

QString documentsFile(const QString &name)
{
    return platform::AppHome::documentsPath() + QLatin1Char('/') + name;
}

// One way the app saves a file: where it lands, and a save of a given generation (true when saved).
struct SaveKind
{
    const char *name;
    std::function<QString()> path;
    std::function<bool(int generation)> save;
};

const SaveKind kSaveKinds[] = {
    {"BytesAtOnce", [] { return documentsFile(QStringLiteral("whole.bin")); },
     [](int generation) {
         return SafeSave::write(documentsFile(QStringLiteral("whole.bin")), textOf(generation).toUtf8())
             .saved();
     }},
    {"BytesInPieces", [] { return documentsFile(QStringLiteral("pieces.bin")); },
     [](int generation) {
         SafeSave save(documentsFile(QStringLiteral("pieces.bin")), platform::AppHome::kUserOnlyFile);
         const QByteArray bytes = textOf(generation).toUtf8();
         for (qsizetype at = 0; at < bytes.size(); at += 700)
             save.append(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(700, bytes.size() - at)));
         return save.finish().saved();
     }},
    {"Picture", [] { return documentsFile(QStringLiteral("picture.png")); },
     [](int generation) {
         // Noise does not compress: the picture's file is about as large as its pixels.
         QImage image(32 * generation, 48, QImage::Format_RGB32);
         for (int y = 0; y < image.height(); ++y)
             for (int x = 0; x < image.width(); ++x)
                 image.setPixel(x, y, uint((x * 2654435761u) ^ (y * 40503u) ^ uint(generation)));
         return SafeSave::writeImage(documentsFile(QStringLiteral("picture.png")), image, "PNG").saved();
     }},
    {"KeyedArchive", [] { return documentsFile(QStringLiteral("sample_cache_folder/5_list")); },
     [](int generation) {
         return platform::KeyedArchive::archiveRootObject(
             QVariantList{QVariantMap{{"title", textOf(generation)}, {"id", generation}}},
             documentsFile(QStringLiteral("sample_cache_folder/5_list")));
     }},
    {"UserDefaults", [] { return platform::UserDefaults::standardUserDefaults().filePath(); },
     [](int generation) {
         platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
         defaults.setString(textOf(generation), "sampleSession");
         return defaults.synchronizeNow();
     }},
};

struct FullDiskCase
{
    const char *name;
    qint64 room; // bytes a file may grow to before the disk is full
};

const FullDiskCase kFullDiskCases[] = {
    {"NothingFits", 0},
    {"FullMidway", 1000},
    // The size the response caches were cut to: one page of a buffered write.
    {"FullAfterOnePage", 4096},
};

using SaveCase = std::tuple<SaveKind, FullDiskCase>;

class SafeSaveFullDiskTest : public support::AppHomeFixture, public ::testing::WithParamInterface<SaveCase>
{
};

} // namespace

// A save that runs out of room keeps the old file byte for byte: Qt 6.4's commit() renamed a short
// or empty file over it, which signed the user out (settings) or cut a cache to its first page. The
// failure says the disk was full, and once there is room again the same save writes the new file.
TEST_P(SafeSaveFullDiskTest, OldFileIsKeptWhole)
{
    const auto &[kind, disk] = GetParam();
    ASSERT_TRUE(kind.save(1));
    const QByteArray old = fileBytes(kind.path());
    ASSERT_FALSE(old.isEmpty());
    const QFile::Permissions permissions = QFileInfo(kind.path()).permissions();
    {
        support::ExpectWarning warning(QStringLiteral("was not saved"));
        support::FileSizeLimit limit(disk.room);
        ASSERT_TRUE(limit.isActive());
        EXPECT_FALSE(kind.save(2));
        EXPECT_EQ(warning.count(), 1);
    }
    EXPECT_EQ(fileBytes(kind.path()), old);
    EXPECT_EQ(QFileInfo(kind.path()).permissions(), permissions);
    // No temporary file is left behind to take the little room there is.
    EXPECT_EQ(QDir(QFileInfo(kind.path()).absolutePath()).entryList(QDir::Files | QDir::Hidden).size(), 1);

    ASSERT_TRUE(kind.save(2));
    EXPECT_NE(fileBytes(kind.path()), old);
    EXPECT_GT(fileBytes(kind.path()).size(), old.size());
}

INSTANTIATE_TEST_SUITE_P(Saves, SafeSaveFullDiskTest,
                         ::testing::Combine(::testing::ValuesIn(kSaveKinds),
                                            ::testing::ValuesIn(kFullDiskCases)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

class SafeSaveTest : public support::AppHomeFixture
{
};

// Which failures are a full disk: the caller tells the user only about those, and logs the rest.
TEST_F(SafeSaveTest, FailureSaysWhetherTheDiskWasFull)
{
    const QString path = documentsFile(QStringLiteral("reason.bin"));
    {
        support::ExpectWarning warning(QStringLiteral("was not saved"));
        support::FileSizeLimit limit(10);
        const SafeSave::Result full = SafeSave::write(path, QByteArray(100, 'x'));
        EXPECT_TRUE(full.storageFull());
        EXPECT_FALSE(full.error.isEmpty());
    }
    {
        // A folder where the file's folder should be: not a matter of room.
        support::ExpectWarning warning(QStringLiteral("was not saved"));
        ASSERT_TRUE(QFile(documentsFile(QStringLiteral("plain"))).open(QIODevice::WriteOnly));
        const SafeSave::Result refused =
            SafeSave::write(documentsFile(QStringLiteral("plain/inner.bin")), "x");
        EXPECT_FALSE(refused.saved());
        EXPECT_FALSE(refused.storageFull());
        EXPECT_EQ(warning.count(), 1);
    }
    EXPECT_TRUE(SafeSave::write(path, QByteArray()).saved());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

// The same on a real full file system, where the machine lets the test mount a small tmpfs: the
// write fails with ENOSPC rather than at a file-size limit, and the old file is kept whole.
TEST_F(SafeSaveTest, FullFileSystemKeepsTheOldFile)
{
    const QString folder = homePath() + QStringLiteral("/small-disk");
    support::SmallFilesystem disk(folder, 64 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << "this machine does not let the test mount a tmpfs";
    const QString path = folder + QStringLiteral("/settings.archive");
    const QByteArray old(3688, 'o');
    ASSERT_TRUE(SafeSave::write(path, old).saved());
    ASSERT_TRUE(disk.fill(4096));
    {
        support::ExpectWarning warning(QStringLiteral("was not saved"));
        const SafeSave::Result result = SafeSave::write(path, QByteArray(3 * 4096, 'n'));
        EXPECT_TRUE(result.storageFull());
        EXPECT_EQ(warning.count(), 1);
    }
    EXPECT_EQ(fileBytes(path), old);
    // Space freed: the save goes through.
    QFile::remove(folder + QStringLiteral("/filler"));
    EXPECT_TRUE(SafeSave::write(path, QByteArray(3 * 4096, 'n')).saved());
    EXPECT_EQ(fileBytes(path).size(), 3 * 4096);
}

namespace {

// For its lifetime, the saves bring their bytes to disk through `call` instead of fsync.
class SyncCallOverride
{
public:
    explicit SyncCallOverride(SafeSave::SyncCall call) : m_previous(SafeSave::setSyncCall(call)) {}
    ~SyncCallOverride() { SafeSave::setSyncCall(m_previous); }
    SyncCallOverride(const SyncCallOverride &) = delete;
    SyncCallOverride &operator=(const SyncCallOverride &) = delete;

private:
    SafeSave::SyncCall m_previous;
};

bool isFolder(int descriptor)
{
    struct stat status
    {
    };
    return ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

// The error the sync below fails with, and what it saw of the folder syncs.
int g_syncError = 0;
struct FolderSync
{
    ino_t folder = 0;    // the folder synced
    QByteArray fileThen; // what the saved file held at that moment
};
QList<FolderSync> g_folderSyncs;
QString g_savedPath;

int failingFileSync(int descriptor)
{
    if (isFolder(descriptor))
        return ::fsync(descriptor);
    errno = g_syncError;
    return -1;
}

int failingFolderSync(int descriptor)
{
    if (!isFolder(descriptor))
        return ::fsync(descriptor);
    errno = g_syncError;
    return -1;
}

int recordingSync(int descriptor)
{
    if (isFolder(descriptor)) {
        struct stat status
        {
        };
        ::fstat(descriptor, &status);
        g_folderSyncs.append({status.st_ino, fileBytes(g_savedPath)});
    }
    return ::fsync(descriptor);
}

ino_t folderOf(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &status) == 0 ? status.st_ino
                                                                                               : 0;
}

struct SyncFailure
{
    const char *name;
    int error;
    bool storageFull;
};

const SyncFailure kSyncFailures[] = {
    {"InputOutput", EIO, false},
    {"NoSpace", ENOSPC, true},
    {"Quota", EDQUOT, true},
};

class SafeSaveSyncTest : public support::AppHomeFixture, public ::testing::WithParamInterface<SyncFailure>
{
};

} // namespace

// A disk that takes the bytes but fails to write them back reports it only at the sync: the save is a
// failure that says why, and the old file stays byte for byte, with no temporary file left beside it.
// Would catch a save that looks past the sync's answer and renames a file the disk never held.
TEST_P(SafeSaveSyncTest, FailedFileSyncKeepsTheOldFile)
{
    const QString path = documentsFile(QStringLiteral("synced.bin"));
    ASSERT_TRUE(SafeSave::write(path, "old").saved());
    g_syncError = GetParam().error;
    {
        support::ExpectWarning warning(QStringLiteral("was not saved"));
        SyncCallOverride sync(failingFileSync);
        const SafeSave::Result result = SafeSave::write(path, "new");
        EXPECT_FALSE(result.saved());
        EXPECT_EQ(result.storageFull(), GetParam().storageFull);
        EXPECT_EQ(result.error, qt_error_string(GetParam().error));
        EXPECT_EQ(warning.count(), 1);
    }
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"synced.bin"});
}

// The new name lives in the folder, which a power cut may lose unless it is synced after the rename: a
// failed folder sync is no save, although the new file stands in place.
TEST_P(SafeSaveSyncTest, FailedFolderSyncIsNoSave)
{
    const QString path = documentsFile(QStringLiteral("renamed.bin"));
    ASSERT_TRUE(SafeSave::write(path, "old").saved());
    g_syncError = GetParam().error;
    support::ExpectWarning warning(QStringLiteral("its folder was not synced"));
    SyncCallOverride sync(failingFolderSync);
    const SafeSave::Result result = SafeSave::write(path, "new");
    EXPECT_FALSE(result.saved());
    EXPECT_EQ(result.storageFull(), GetParam().storageFull);
    EXPECT_EQ(result.error, qt_error_string(GetParam().error));
    EXPECT_EQ(warning.count(), 1);
    EXPECT_EQ(fileBytes(path), "new");
}

INSTANTIATE_TEST_SUITE_P(Errors, SafeSaveSyncTest, ::testing::ValuesIn(kSyncFailures),
                         [](const auto &info) { return std::string(info.param.name); });

// The folder is synced once the new file has its name, for every way of saving: one sync of the file's
// own folder, which then holds the new bytes under the file's name. Would catch a save that renames
// without syncing the folder, or syncs it before the rename (when the new name is not there yet).
TEST_F(SafeSaveTest, FolderIsSyncedAfterTheRename)
{
    for (const SaveKind &kind : kSaveKinds) {
        SCOPED_TRACE(kind.name);
        ASSERT_TRUE(kind.save(1));
        g_savedPath = kind.path();
        g_folderSyncs.clear();
        const QByteArray before = fileBytes(kind.path());
        {
            SyncCallOverride sync(recordingSync);
            ASSERT_TRUE(kind.save(2));
        }
        const QByteArray after = fileBytes(kind.path());
        ASSERT_NE(after, before);
        ASSERT_EQ(g_folderSyncs.size(), 1);
        EXPECT_EQ(g_folderSyncs.first().folder, folderOf(kind.path()));
        EXPECT_EQ(g_folderSyncs.first().fileThen, after);
    }
}

// With EINVAL a file system says it has no folder entries to sync (some network and FUSE file systems
// say so for every folder): nothing is lost by it, and the save stands.
TEST_F(SafeSaveTest, FolderThatCannotBeSyncedAtAllIsNoFailure)
{
    const QString path = documentsFile(QStringLiteral("fuse.bin"));
    g_syncError = EINVAL;
    SyncCallOverride sync(failingFolderSync);
    EXPECT_TRUE(SafeSave::write(path, "new").saved());
    EXPECT_EQ(fileBytes(path), "new");
}
