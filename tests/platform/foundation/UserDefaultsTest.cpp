#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/ArchiveFiles.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::UserDefaults;

class UserDefaultsTest : public support::AppHomeFixture
{
protected:
    void TearDown() override
    {
        defaults().release();
        support::AppHomeFixture::TearDown();
    }
    UserDefaults &defaults() { return UserDefaults::standardUserDefaults(); }
    // What the file holds now, as a fresh read of it would find.
    QVariantMap stored() const
    {
        return platform::KeyedArchive::unarchiveObjectWithFile(
                   UserDefaults::standardUserDefaults().filePath())
            .value_or(QVariant())
            .toMap();
    }
};

// Every kind of value survives a synchronise and a fresh read of the file, as after a restart.
TEST_F(UserDefaultsTest, TypedValuesSurviveARestart)
{
    defaults().setBool(true, "flag");
    defaults().setInteger(-200, "sampleUserType");
    defaults().setDouble(2.5, "ratio");
    defaults().setString(QStringLiteral("张老师"), "name");
    defaults().setObject(QVariantList{1, "two"}, "list");
    defaults().setObject(QVariantMap{{"sampleSession", "abc"}, {"school", QVariantMap{{"id", 7}}}},
                         "sampleRecord");
    defaults().setObject(QByteArray("\x00\x01", 2), "bytes");
    ASSERT_TRUE(defaults().synchronize());

    defaults().reload();
    EXPECT_TRUE(defaults().boolForKey("flag"));
    EXPECT_EQ(defaults().integerForKey("sampleUserType"), -200);
    EXPECT_DOUBLE_EQ(defaults().doubleForKey("ratio"), 2.5);
    EXPECT_EQ(defaults().stringForKey("name"), QStringLiteral("张老师"));
    EXPECT_EQ(defaults().arrayForKey("list"), (QVariantList{1, "two"}));
    EXPECT_EQ(defaults().dictionaryForKey("sampleRecord").value("school").toMap().value("id").toInt(), 7);
    EXPECT_EQ(defaults().dataForKey("bytes"), QByteArray("\x00\x01", 2));
}

// Reading a key as the wrong kind gives the empty value of the asked kind, never a wrong value.
TEST_F(UserDefaultsTest, WrongKindReadsAsEmpty)
{
    defaults().setString(QStringLiteral("text"), "k");
    EXPECT_TRUE(defaults().arrayForKey("k").isEmpty());
    EXPECT_TRUE(defaults().dictionaryForKey("k").isEmpty());
    EXPECT_EQ(defaults().integerForKey("k"), 0);
    EXPECT_FALSE(defaults().boolForKey("absent"));
    defaults().setString(QStringLiteral("12"), "numberText");
    EXPECT_EQ(defaults().integerForKey("numberText"), 12);
}

// Changes are saved on the next turn of the event loop even without an explicit synchronise.
TEST_F(UserDefaultsTest, ChangesAreSavedWithoutSynchronize)
{
    defaults().setInteger(5, "sampleUserId");
    defaults().removeObjectForKey("never-there");
    support::pumpEvents();
    defaults().reload();
    EXPECT_EQ(defaults().integerForKey("sampleUserId"), 5);
    defaults().removeObjectForKey("sampleUserId");
    support::pumpEvents();
    defaults().reload();
    EXPECT_FALSE(defaults().hasKey("sampleUserId"));
}

// Setting a value the store already holds writes nothing (the app sets some on every start, and
// each write waits for the disk); a changed value, or the same number as another kind, is written.
TEST_F(UserDefaultsTest, OnlyChangesAreWritten)
{
    defaults().setBool(false, "sampleDidLogin");
    defaults().setInteger(3, "sampleUserType");
    ASSERT_TRUE(defaults().synchronize());
    const QString file = defaults().filePath();
    ASSERT_TRUE(QFile::remove(file));

    defaults().setBool(false, "sampleDidLogin");
    defaults().setInteger(3, "sampleUserType");
    ASSERT_TRUE(defaults().synchronize());
    support::pumpEvents();
    EXPECT_FALSE(QFileInfo::exists(file)) << "unchanged values were written again";

    struct Change
    {
        const char *key;
        QVariant value;
    };
    for (const Change &change :
         {Change{"sampleDidLogin", true}, Change{"sampleUserType", QVariant(qint64(4))},
          Change{"sampleUserType", QStringLiteral("4")}}) {
        QFile::remove(file);
        defaults().setObject(change.value, change.key);
        ASSERT_TRUE(defaults().synchronize());
        EXPECT_TRUE(QFileInfo::exists(file))
            << change.key << " set to " << qPrintable(change.value.toString());
        defaults().reload();
        EXPECT_EQ(defaults().objectForKey(change.key), change.value);
    }
}

// A damaged file is set aside and reported; the store starts empty and works again.
TEST_F(UserDefaultsTest, CorruptFileIsSetAside)
{
    defaults().setInteger(1, "sampleFirstUse");
    ASSERT_TRUE(defaults().synchronize());
    {
        QFile file(defaults().filePath());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5a);
        file.seek(0);
        file.write(bytes);
    }
    support::ExpectWarning warning(QStringLiteral("did not decode"));
    defaults().reload();
    EXPECT_EQ(warning.count(), 1);
    EXPECT_FALSE(defaults().hasKey("sampleFirstUse"));
    EXPECT_EQ(QDir(QFileInfo(defaults().filePath()).absolutePath())
                  .entryList({"defaults.archive.corrupt-*"}, QDir::Files)
                  .size(),
              1);
    defaults().setInteger(2, "sampleFirstUse");
    ASSERT_TRUE(defaults().synchronize());
    defaults().reload();
    EXPECT_EQ(defaults().integerForKey("sampleFirstUse"), 2);
}

// A well-formed settings file nested 30,000 deep crashed every start while it was read. It is now
// a corrupt file: set aside and reported, and the store starts empty.
TEST_F(UserDefaultsTest, DeepFileIsSetAsideNotACrash)
{
    QDir().mkpath(QFileInfo(defaults().filePath()).absolutePath());
    QFile file(defaults().filePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(archivefiles::framed(archivefiles::nestedPayload(QMetaType::QVariantMap, 30000)));
    file.close();
    support::ExpectWarning warning(QStringLiteral("did not decode"));
    defaults().reload();
    EXPECT_EQ(warning.count(), 1);
    EXPECT_TRUE(defaults().allKeys().isEmpty());
    EXPECT_FALSE(QFile::exists(defaults().filePath()));
    EXPECT_EQ(QDir(QFileInfo(defaults().filePath()).absolutePath())
                  .entryList({"defaults.archive.corrupt-*"}, QDir::Files)
                  .size(),
              1);
}

class UserDefaultsUnreadableTest : public UserDefaultsTest,
                                   public ::testing::WithParamInterface<archivefiles::Unreadable>
{
protected:
    void TearDown() override
    {
        QDir().rmdir(defaults().filePath());
        QFile::remove(defaults().filePath());
        UserDefaultsTest::TearDown();
    }
};

// A settings file that cannot be read is not a damaged one. It was set aside as corrupt, which
// signed the user out for good; now it is reported and left in place, the store runs on defaults,
// and nothing the app saves meanwhile is written over it (a socket at the path could be replaced by
// the atomic save, so a write would show). Once it reads again, its values are back.
TEST_P(UserDefaultsUnreadableTest, FileIsLeftInPlaceAndNotOverwritten)
{
    ASSERT_TRUE(archivefiles::makeUnreadable(defaults().filePath(), GetParam()));
    {
        support::ExpectWarning warning(QStringLiteral("could not be read"));
        defaults().reload();
        EXPECT_EQ(warning.count(), 1);
    }
    EXPECT_TRUE(defaults().isFileUnreadable());
    EXPECT_TRUE(defaults().allKeys().isEmpty());
    const QString folder = QFileInfo(defaults().filePath()).absolutePath();
    EXPECT_EQ(QDir(folder).entryList({"defaults.archive.*"}, QDir::AllEntries | QDir::System).size(), 0);

    defaults().setString(QStringLiteral("later"), "sampleLastUser");
    support::pumpEvents();
    EXPECT_FALSE(defaults().synchronize());
    if (GetParam() == archivefiles::Unreadable::Socket)
        EXPECT_TRUE(archivefiles::isSocket(defaults().filePath()));
    else
        EXPECT_TRUE(QFileInfo(defaults().filePath()).isDir());

    // The cause is gone: the file reads and writes again.
    QDir().rmdir(defaults().filePath());
    QFile::remove(defaults().filePath());
    defaults().reload();
    EXPECT_FALSE(defaults().isFileUnreadable());
    defaults().setString(QStringLiteral("again"), "sampleLastUser");
    ASSERT_TRUE(defaults().synchronize());
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey("sampleLastUser"), QStringLiteral("again"));
}

INSTANTIATE_TEST_SUITE_P(Paths, UserDefaultsUnreadableTest,
                         ::testing::Values(archivefiles::Unreadable::Folder,
                                           archivefiles::Unreadable::Socket),
                         [](const auto &info) {
                             return info.param == archivefiles::Unreadable::Folder ? "Folder" : "Socket";
                         });

// Each corruption keeps its own copy, named by the time it was found: a second damage no longer
// overwrites the copy of the first. The newest kKeptCorruptCopies stay, older ones go.
TEST_F(UserDefaultsTest, CorruptCopiesAreKeptByTime)
{
    const QString folder = QFileInfo(defaults().filePath()).absolutePath();
    QDir().mkpath(folder);
    // A copy left by an older run under the single name counts as the oldest.
    QFile legacy(defaults().filePath() + ".corrupt");
    ASSERT_TRUE(legacy.open(QIODevice::WriteOnly));
    legacy.close();
    for (int damage = 0; damage < UserDefaults::kKeptCorruptCopies + 1; ++damage) {
        QFile file(defaults().filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("damage " + QByteArray::number(damage));
        file.close();
        support::ExpectWarning warning(QStringLiteral("did not decode"));
        defaults().reload();
        EXPECT_EQ(warning.count(), 1);
        advance(60'000);
    }
    const QStringList copies =
        QDir(folder).entryList({"defaults.archive.corrupt*"}, QDir::Files | QDir::Hidden, QDir::Name);
    // 10:00 in the device zone of the fixture; the names carry UTC.
    const QDateTime start = QDateTime(QDate(2026, 3, 15), QTime(10, 0)).toUTC();
    QStringList expected;
    for (int damage = 1; damage <= UserDefaults::kKeptCorruptCopies; ++damage)
        expected << "defaults.archive.corrupt-" + start.addSecs(60 * damage).toString("yyyyMMdd-HHmmss");
    EXPECT_EQ(copies, expected);
    QFile newest(folder + "/" + expected.last());
    ASSERT_TRUE(newest.open(QIODevice::ReadOnly));
    EXPECT_EQ(newest.readAll(), QByteArray("damage 3"));
}

// Two damages within one second keep both copies.
TEST_F(UserDefaultsTest, CorruptCopiesInOneSecondBothKept)
{
    QDir().mkpath(QFileInfo(defaults().filePath()).absolutePath());
    for (int damage = 0; damage < 2; ++damage) {
        QFile file(defaults().filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("damage");
        file.close();
        support::ExpectWarning warning(QStringLiteral("did not decode"));
        defaults().reload();
    }
    EXPECT_EQ(QDir(QFileInfo(defaults().filePath()).absolutePath())
                  .entryList({"defaults.archive.corrupt-*"}, QDir::Files)
                  .size(),
              2);
}

// The settings hold the session: the file is 0600 and its folders, Library included, 0700 (an
// older Library left open to others is narrowed when the home is set).
TEST_F(UserDefaultsTest, FileIsTheUsersOnly)
{
    const QString library = platform::AppHome::libraryPath();
    ASSERT_TRUE(QFile::setPermissions(library, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                   QFileDevice::ExeOther));
    ASSERT_EQ(archivefiles::fileMode(library), 0705);
    platform::AppHome::setRoot(homePath());
    EXPECT_EQ(archivefiles::fileMode(library), 0700);

    defaults().setString(QStringLiteral("secret"), "sampleSession");
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(archivefiles::fileMode(defaults().filePath()), 0600);
    EXPECT_EQ(archivefiles::fileMode(QFileInfo(defaults().filePath()).absolutePath()), 0700);
}

// While the store is held (the start holds it until its first frame is on screen), neither a turn of
// the event loop nor a synchronise writes: each save waits for the disk. The release writes every held
// change in one save, on the next turn of the event loop.
TEST_F(UserDefaultsTest, HeldChangesAreSavedOnceAfterTheRelease)
{
    const QString file = defaults().filePath();
    defaults().hold();
    defaults().setInteger(1, "sampleFirstUse");
    EXPECT_TRUE(defaults().synchronize());
    defaults().setInteger(-1, "sampleUserType");
    EXPECT_TRUE(defaults().synchronize());
    support::pumpEvents();
    EXPECT_FALSE(QFileInfo::exists(file)) << "a held change was written";

    defaults().release();
    QINDRA_PUMP_UNTIL(QFileInfo::exists(file));
    EXPECT_EQ(stored(), (QVariantMap{{"sampleFirstUse", qint64(1)}, {"sampleUserType", qint64(-1)}}));
    ASSERT_TRUE(QFile::remove(file));
    support::pumpEvents();
    EXPECT_FALSE(QFileInfo::exists(file)) << "the held changes were saved more than once";

    // Released, a synchronise writes at once again.
    defaults().setInteger(2, "sampleFirstUse");
    ASSERT_TRUE(defaults().synchronize());
    EXPECT_EQ(stored().value("sampleFirstUse").toLongLong(), 2);
}

// A caller that acts once its change is on disk (the crash report removes its own file then) is
// written at once, held or not.
TEST_F(UserDefaultsTest, SynchronizeNowWritesWhileHeld)
{
    defaults().hold();
    defaults().setString(QStringLiteral("mailto:report"), "sampleLastReport");
    ASSERT_TRUE(defaults().synchronizeNow());
    EXPECT_EQ(stored().value("sampleLastReport").toString(), QStringLiteral("mailto:report"));
}
