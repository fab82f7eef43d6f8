#include <string>

#include <sys/stat.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/ArchiveFiles.h"
#include "support/AppHomeFixture.h"

namespace {

// The folders of a home, below it ("" is the home itself).
const char *const kHomeFolders[] = {"", "Documents", "tmp", "Library", "Library/Preferences"};

struct WideHomeCase
{
    const char *name;
    int mode;     // what the folders of the home have before the start
    int expected; // what the folders below the home have after it
};

class AppHomeFoldersTest : public support::AppHomeFixture
{
protected:
    void TearDown() override
    {
        platform::AppHome::setRoot(homePath());
        support::AppHomeFixture::TearDown();
    }

    QString wideHome() const { return homePath() + QStringLiteral("/wide-home"); }
    QString folder(const char *name) const
    {
        return *name ? wideHome() + QLatin1Char('/') + QLatin1String(name) : wideHome();
    }
};

class AppHomeWideTest : public AppHomeFoldersTest, public ::testing::WithParamInterface<WideHomeCase>
{
};

} // namespace

// A home that exists with wide folders (made by hand, or by a run under a loose umask) is narrowed at
// start: the home, Documents, tmp, Library and its Preferences hold the session, the settings and the
// messages, and stayed readable by every user while the files the app made in them were the user's
// only. A sticky home (a shared folder such as /tmp) is not the app's to
// narrow, but the folders the app keeps in it are.
TEST_P(AppHomeWideTest, FoldersOfTheHomeAreNarrowedToTheUser)
{
    for (const char *name : kHomeFolders) {
        ASSERT_TRUE(QDir().mkpath(folder(name)));
        // Only the home itself is sticky, as /tmp is; its folders are plain.
        const int mode = *name ? GetParam().mode & 0777 : GetParam().mode;
        ASSERT_EQ(::chmod(QFile::encodeName(folder(name)).constData(), mode_t(mode)), 0);
    }
    platform::AppHome::setRoot(wideHome());
    const bool sticky = GetParam().mode & S_ISVTX;
    EXPECT_EQ(archivefiles::fileMode(wideHome()), sticky ? GetParam().mode : GetParam().expected);
    for (const char *name : kHomeFolders) {
        if (*name) {
            EXPECT_EQ(archivefiles::fileMode(folder(name)), GetParam().expected) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, AppHomeWideTest,
    ::testing::Values(WideHomeCase{"OpenToAll", 0777, 0700}, WideHomeCase{"ReadableByAll", 0755, 0700},
                      WideHomeCase{"GroupOnly", 0770, 0700}, WideHomeCase{"ReadableByGroup", 0750, 0700},
                      WideHomeCase{"AlreadyNarrow", 0700, 0700}, WideHomeCase{"StickyShared", 01777, 0700}),
    [](const auto &info) { return std::string(info.param.name); });

// A folder of the home that is a symbolic link leads somewhere that is not the app's: it is left as
// it is, and so is where it leads.
TEST_F(AppHomeFoldersTest, LinkedFolderOfTheHomeIsLeftAsItIs)
{
    const QString shared = homePath() + QStringLiteral("/shared-documents");
    ASSERT_TRUE(QDir().mkpath(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(wideHome()));
    ASSERT_TRUE(QFile::link(shared, folder("Documents")));
    platform::AppHome::setRoot(wideHome());
    EXPECT_EQ(archivefiles::fileMode(shared), 0755);
    EXPECT_EQ(archivefiles::fileMode(folder("Library")), 0700);
}
