#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/ArchiveFiles.h"
#include "platform/foundation/SqlDriverLoader.h"
#include "platform/foundation/SqliteDatabase.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ExpectedWarnings.h"
#include "support/FullDisk.h"

using platform::SqliteDatabase;

namespace {

// Version 1 holds notes; version 2 adds a colour column with a default.
const QList<SqliteDatabase::Upgrade> kVersionOne = {
    {1, {"CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL)"}},
};
const QList<SqliteDatabase::Upgrade> kVersionTwo = {
    {2, {"ALTER TABLE notes ADD COLUMN colour TEXT NOT NULL DEFAULT 'plain'"}},
    {1, {"CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT NOT NULL)"}},
};

class SqliteDatabaseTest : public support::AppHomeFixture
{
protected:
    QString path() const { return platform::AppHome::libraryPath() + "/stores/notes.sqlite"; }

    static void writeFile(const QString &file, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
};

// A new file is created at the newest version with every step applied in version order (the steps
// are listed out of order), in write-ahead-log mode, and a second open runs no step again.
TEST_F(SqliteDatabaseTest, NewFileRunsEveryUpgradeInOrderOnceInWalMode)
{
    {
        SqliteDatabase database;
        ASSERT_TRUE(database.open(path(), kVersionTwo)) << database.errorText().toStdString();
        EXPECT_EQ(database.schemaVersion(), 2);
        EXPECT_EQ(database.rows("PRAGMA journal_mode").value(0).value(0).toString(), "wal");
        ASSERT_TRUE(database.exec("INSERT INTO notes (text) VALUES (?)", {"first"}));
        EXPECT_TRUE(database.setAsidePath().isEmpty());
    }
    SqliteDatabase again;
    ASSERT_TRUE(again.open(path(), kVersionTwo)) << again.errorText().toStdString();
    const QList<QVariantList> rows = again.rows("SELECT text, colour FROM notes");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0], (QVariantList{"first", "plain"}));
}

// An upgrade keeps what the older version stored.
TEST_F(SqliteDatabaseTest, UpgradeKeepsRowsOfTheOlderVersion)
{
    {
        SqliteDatabase database;
        ASSERT_TRUE(database.open(path(), kVersionOne));
        ASSERT_EQ(database.schemaVersion(), 1);
        ASSERT_TRUE(database.exec("INSERT INTO notes (text) VALUES (?)", {"kept"}));
    }
    SqliteDatabase database;
    ASSERT_TRUE(database.open(path(), kVersionTwo));
    EXPECT_EQ(database.schemaVersion(), 2);
    EXPECT_EQ(database.rows("SELECT text, colour FROM notes"), (QList<QVariantList>{{"kept", "plain"}}));
}

// A step that fails half-way leaves the file at the version before it, with nothing of the step
// (its first statement is undone too), and the open reports it; a later good open still upgrades.
TEST_F(SqliteDatabaseTest, FailedUpgradeIsUndoneWhole)
{
    {
        SqliteDatabase database;
        ASSERT_TRUE(database.open(path(), kVersionOne));
    }
    const QList<SqliteDatabase::Upgrade> broken = {
        kVersionOne[0],
        {2, {"CREATE TABLE tags (name TEXT)", "ALTER TABLE missing ADD COLUMN x TEXT"}},
    };
    {
        support::ExpectWarning warning("upgrade to version 2 failed");
        SqliteDatabase database;
        EXPECT_FALSE(database.open(path(), broken));
        EXPECT_TRUE(database.errorText().contains("version 2")) << database.errorText().toStdString();
        EXPECT_FALSE(database.isOpen());
        EXPECT_EQ(warning.count(), 1);
    }
    SqliteDatabase database;
    ASSERT_TRUE(database.open(path(), kVersionOne));
    EXPECT_EQ(database.schemaVersion(), 1);
    EXPECT_TRUE(database.rows("SELECT name FROM sqlite_master WHERE name = 'tags'").isEmpty());
}

struct BrokenFileCase
{
    const char *name;
    QByteArray bytes;
};

void PrintTo(const BrokenFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class SqliteDatabaseBrokenFileTest : public SqliteDatabaseTest,
                                     public ::testing::WithParamInterface<BrokenFileCase>
{
};

// A file that is no database, or a database whose pages are damaged, is renamed aside with
// ".corrupt" (its old log removed with it), reported once, and an empty store at the newest version
// takes its place.
TEST_P(SqliteDatabaseBrokenFileTest, IsSetAsideAndReplaced)
{
    QByteArray bytes = GetParam().bytes;
    if (bytes.isEmpty()) {
        // A real database whose second page is overwritten.
        {
            SqliteDatabase database;
            ASSERT_TRUE(database.open(path(), kVersionOne));
            for (int i = 0; i < 50; ++i)
                ASSERT_TRUE(database.exec("INSERT INTO notes (text) VALUES (?)", {QString(200, 'x')}));
            ASSERT_TRUE(database.exec("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        bytes = file.readAll();
        file.close();
        ASSERT_GT(bytes.size(), 8192);
        bytes.replace(4096, 4096, QByteArray(4096, '\xA5'));
    }
    writeFile(path(), bytes);
    writeFile(path() + "-wal", "stale log");

    support::ExpectWarning warning("set aside");
    SqliteDatabase database;
    ASSERT_TRUE(database.open(path(), kVersionOne)) << database.errorText().toStdString();
    EXPECT_EQ(warning.count(), 1);
    EXPECT_EQ(database.setAsidePath(), path() + ".corrupt");
    QFile aside(path() + ".corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), bytes);
    EXPECT_EQ(database.schemaVersion(), 1);
    EXPECT_TRUE(database.rows("SELECT * FROM notes").isEmpty());
    EXPECT_TRUE(database.exec("INSERT INTO notes (text) VALUES (?)", {"fresh"}));
}

// Qt SQL comes from a plugin. Without it a kept store does not open, and it is left as it is: were the
// failed open taken for a damaged file, a missing plugin would set every user's messages aside. The
// warning names the file tried, once; the next open with the plugin reads every row.
TEST_F(SqliteDatabaseTest, WithoutTheSqlPluginAKeptFileIsLeftAsItIs)
{
    {
        SqliteDatabase database;
        ASSERT_TRUE(database.open(path(), kVersionOne)) << database.errorText().toStdString();
        ASSERT_TRUE(database.exec("INSERT INTO notes (text) VALUES (?)", {"kept"}));
    }
    support::ExpectWarning warning("local stores (Qt SQL) unavailable");
    platform::SqlDriverLoader missing({QStringLiteral("/nowhere/libqindra_sql.so")});
    for (int attempt = 0; attempt < 2; ++attempt) {
        SqliteDatabase database(&missing);
        EXPECT_FALSE(database.open(path(), kVersionOne));
        EXPECT_FALSE(database.isOpen());
        EXPECT_TRUE(database.errorText().contains("/nowhere/libqindra_sql.so"))
            << database.errorText().toStdString();
        EXPECT_TRUE(database.setAsidePath().isEmpty());
        EXPECT_TRUE(database.rows("SELECT text FROM notes").isEmpty());
        EXPECT_EQ(database.query(), nullptr);
    }
    EXPECT_EQ(warning.count(), 1);
    EXPECT_FALSE(QFile::exists(path() + ".corrupt"));

    SqliteDatabase database;
    ASSERT_TRUE(database.open(path(), kVersionOne)) << database.errorText().toStdString();
    EXPECT_EQ(database.rows("SELECT text FROM notes"), (QList<QVariantList>{{"kept"}}));
}

// The build puts the SQL plugin where the process's loader looks; a database made loads nothing until
// it opens a file.
TEST_F(SqliteDatabaseTest, TheBuiltSqlPluginIsLoadedOnlyByAnOpen)
{
    platform::SqlDriverLoader loader(platform::SqlDriverLoader::defaultCandidates());
    SqliteDatabase database(&loader);
    EXPECT_FALSE(loader.isLoaded());
    ASSERT_TRUE(database.open(path(), kVersionOne)) << database.errorText().toStdString();
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_NE(database.sqliteHandle(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SqliteDatabaseBrokenFileTest,
    ::testing::Values(BrokenFileCase{"Text",
                                     QByteArray("these are not the pages of a database\n").repeated(200)},
                      BrokenFileCase{"DamagedPages", {}}),
    [](const auto &info) { return std::string(info.param.name); });

// What stands between a whole store and its open, for as long as the case's guard lives.
enum class Obstacle { DiskIoError, FolderAtPath, SocketAtPath };

class SqliteDatabaseUnavailableTest : public SqliteDatabaseTest,
                                      public ::testing::WithParamInterface<Obstacle>
{
protected:
    void TearDown() override
    {
        QDir(path()).removeRecursively();
        SqliteDatabaseTest::TearDown();
    }

    static QByteArray bytesOf(const QString &file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

// A store that cannot be opened just now is not a damaged one. A disk I/O error (here a disk with no
// room for the store's shared-memory index) set a whole store aside as corrupt, and the user's
// messages vanished; now only what SQLite calls damaged is set aside. The rest is reported, left
// byte for byte, and opens with its rows once the cause is gone. Tried again while the cause lasts, it
// is reported once: an owner that retries (the IM client does, with growing pauses) warned at each try.
TEST_P(SqliteDatabaseUnavailableTest, IsLeftInPlaceAndOpensLater)
{
    {
        SqliteDatabase database;
        ASSERT_TRUE(database.open(path(), kVersionOne));
        ASSERT_TRUE(database.exec("INSERT INTO notes (text) VALUES (?)", {QStringLiteral("留言")}));
    }
    const QString kept = path() + ".kept";
    if (GetParam() != Obstacle::DiskIoError) {
        // The store is moved off and something no database can be opened from stands in its place.
        ASSERT_TRUE(QFile::rename(path(), kept));
        ASSERT_TRUE(archivefiles::makeUnreadable(path(), GetParam() == Obstacle::FolderAtPath
                                                             ? archivefiles::Unreadable::Folder
                                                             : archivefiles::Unreadable::Socket));
    }
    const QByteArray before = bytesOf(path());
    SqliteDatabase retried;
    {
        support::ExpectWarning warning("cannot be opened now");
        std::optional<support::FileSizeLimit> noRoom;
        if (GetParam() == Obstacle::DiskIoError)
            noRoom.emplace(0);
        SqliteDatabase database;
        EXPECT_FALSE(database.open(path(), kVersionOne));
        EXPECT_FALSE(database.isOpen());
        EXPECT_TRUE(database.setAsidePath().isEmpty());
        EXPECT_TRUE(database.errorText().contains("cannot be opened now"))
            << database.errorText().toStdString();
        EXPECT_EQ(warning.count(), 1);
        for (int attempt = 0; attempt < 3; ++attempt) {
            EXPECT_FALSE(retried.open(path(), kVersionOne));
            EXPECT_TRUE(retried.errorText().contains("cannot be opened now"));
        }
        EXPECT_EQ(warning.count(), 2) << "each try again of one store warned";
    }
    EXPECT_FALSE(QFileInfo::exists(path() + ".corrupt"));
    EXPECT_EQ(bytesOf(path()), before);
    if (GetParam() == Obstacle::FolderAtPath) {
        EXPECT_TRUE(QFileInfo(path()).isDir());
    } else if (GetParam() == Obstacle::SocketAtPath) {
        EXPECT_TRUE(archivefiles::isSocket(path()));
    }

    // The cause is gone: the same store opens with what it held.
    if (GetParam() != Obstacle::DiskIoError) {
        QDir().rmdir(path());
        QFile::remove(path());
        ASSERT_TRUE(QFile::rename(kept, path()));
    }
    ASSERT_TRUE(retried.open(path(), kVersionOne)) << retried.errorText().toStdString();
    EXPECT_EQ(retried.rows("SELECT text FROM notes"), (QList<QVariantList>{{QStringLiteral("留言")}}));
}

INSTANTIATE_TEST_SUITE_P(Obstacles, SqliteDatabaseUnavailableTest,
                         ::testing::Values(Obstacle::DiskIoError, Obstacle::FolderAtPath,
                                           Obstacle::SocketAtPath),
                         [](const auto &info) {
                             switch (info.param) {
                             case Obstacle::DiskIoError:
                                 return "DiskIoError";
                             case Obstacle::FolderAtPath:
                                 return "FolderAtPath";
                             case Obstacle::SocketAtPath:
                                 return "SocketAtPath";
                             }
                             return "";
                         });

} // namespace
