// How the test program's Prosody keeps its database (scripts/prosody/mod_qindra_sqlite.lua): the
// settings on the storage's own connection, and a write-ahead log that is copied back and reused while
// the archive fills.
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "support/ProsodyServer.h"

namespace {

support::ProsodyServer &archiveServer()
{
    return support::ProsodyServer::shared();
}

struct StorageSettingCase
{
    const char *name;
    const char *value;
};

void PrintTo(const StorageSettingCase &c, std::ostream *os)
{
    *os << c.name << "=" << c.value;
}

class ProsodyStorageSettingTest : public ::testing::TestWithParam<StorageSettingCase>
{
};

// Each setting as the connection that writes the archive reads it: a commit appends to the log without
// waiting for the disk (a failure of the machine, not of the process, may take back the last ones). Would
// catch a setting the module no longer applies, or one applied to a connection other than the storage's (as
// when the storage connects anew), or refused because a transaction was open.
TEST_P(ProsodyStorageSettingTest, TheStoragesConnectionRunsWithIt)
{
    ASSERT_TRUE(archiveServer().isRunning()) << archiveServer().error().toStdString();
    const std::optional<QString> value = archiveServer().storageSetting(QString::fromLatin1(GetParam().name));
    ASSERT_TRUE(value.has_value()) << archiveServer().error().toStdString();
    EXPECT_EQ(value->toStdString(), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Settings, ProsodyStorageSettingTest,
                         ::testing::Values(StorageSettingCase{"journal_mode", "wal"},
                                           StorageSettingCase{"synchronous", "1"}),
                         [](const ::testing::TestParamInfo<StorageSettingCase> &info) {
                             return std::string(info.param.name);
                         });

class ProsodyArchiveLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(archiveServer().isRunning()) << archiveServer().error().toStdString();
        ASSERT_TRUE(archiveServer().clearArchive(kUser)) << archiveServer().error().toStdString();
    }

    void TearDown() override
    {
        EXPECT_TRUE(archiveServer().clearArchive(kUser)) << archiveServer().error().toStdString();
    }

    // An archive of its own: the storage keeps archives by name, whether or not the account exists.
    static inline const QString kUser = QStringLiteral("9901");
    static inline const QString kPeer = QStringLiteral("2001");
};

// Thousands of messages, each a commit of several pages, write the log past its checkpoint many times
// over: the log is copied back and starts again from its beginning, so its file stays near the 1,000
// pages (4 MB) of SQLite's checkpoint, and every message is still there. Would catch a log left growing, as
// when a statement or a transaction left open on the storage's connection keeps every checkpoint from
// finishing, or checkpoints that no longer run.
TEST_F(ProsodyArchiveLogTest, TheLogIsCopiedBackAndReusedAsTheArchiveFills)
{
    constexpr int kTexts = 6000;
    // A checkpoint's pages, each with its frame's header, and room for the commits that crossed it.
    constexpr qint64 kLogBound = 2000LL * (4096 + 24);
    ASSERT_TRUE(archiveServer().archiveTexts(kUser, kPeer, QStringLiteral("log-"), kTexts))
        << archiveServer().error().toStdString();

    const std::optional<qint64> logSize = archiveServer().databaseLogSize();
    ASSERT_TRUE(logSize.has_value()) << "the database has no write-ahead log";
    EXPECT_LE(*logSize, kLogBound);
    EXPECT_EQ(archiveServer().archivedTexts(kUser, QStringLiteral("text ")), kTexts);
}

} // namespace
