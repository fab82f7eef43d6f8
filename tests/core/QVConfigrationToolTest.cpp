#include <optional>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QindraOptions.h"
#include "platform/foundation/AppHome.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/HeldToFileModes.h"

namespace {

QString confPath()
{
    return platform::AppHome::libraryPath() + QStringLiteral("/qindra.conf");
}

bool writeConf(const QByteArray &lines)
{
    QFile file(confPath());
    return file.open(QIODevice::WriteOnly) && file.write("[config]\n" + lines) > 0;
}

struct ConfAddressCase
{
    const char *given;
    const char *taken; // nullptr: refused by both routes
};

void PrintTo(const ConfAddressCase &c, std::ostream *os)
{
    *os << c.given;
}

class QVConfigrationAddressTest : public support::AppHomeFixture,
                                  public ::testing::WithParamInterface<ConfAddressCase>
{
};

enum class UnreadableConf { ModeZero, Folder };

void PrintTo(UnreadableConf kind, std::ostream *os)
{
    *os << (kind == UnreadableConf::ModeZero ? "ModeZero" : "Folder");
}

class QVConfigrationUnreadableTest : public support::AppHomeFixture,
                                     public ::testing::WithParamInterface<UnreadableConf>
{
};

} // namespace

// The server address of qindra.conf and --server are one setting held to one rule: the file takes
// what the command line takes, in the same form, and what the command line refuses (a path every
// request would then go to, a fragment or query that cuts every request's address, a user name) the
// file does not pass either: it is reported, naming the file, and the built-in address stands.
TEST_P(QVConfigrationAddressTest, FileTakesWhatTheCommandLineTakes)
{
    const ConfAddressCase &c = GetParam();
    const QString builtIn = QVConfigrationTool::serverAddress();
    ASSERT_TRUE(writeConf(QByteArray("serverAddress=\"") + c.given + "\"\n"));
    QVConfigrationTool::reload();

    support::ExpectWarning expected(confPath() + QStringLiteral(": serverAddress"));
    const QString fromFile = QVConfigrationTool::serverAddress();
    const std::optional<QindraOptions> options = QindraOptions::parse(
        {QStringLiteral("qindra"), QStringLiteral("--server"), QString::fromUtf8(c.given)});
    if (c.taken) {
        EXPECT_EQ(fromFile, QString::fromUtf8(c.taken));
        EXPECT_EQ(QVConfigrationTool::schoolRoot(),
                  QString::fromUtf8(c.taken) + QStringLiteral("/brell_spring/"));
        ASSERT_TRUE(options.has_value());
        EXPECT_EQ(options->server, QString::fromUtf8(c.taken));
        EXPECT_EQ(expected.count(), 0);
    } else {
        EXPECT_EQ(fromFile, builtIn);
        EXPECT_FALSE(options.has_value());
        EXPECT_EQ(expected.count(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Addresses, QVConfigrationAddressTest,
                         ::testing::Values(ConfAddressCase{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                                           ConfAddressCase{"http://127.0.0.1:8080/", "http://127.0.0.1:8080"},
                                           ConfAddressCase{"https://App.Example.cn",
                                                           "https://app.example.cn"},
                                           ConfAddressCase{"http://127.0.0.1:8080/brell", nullptr},
                                           ConfAddressCase{"http://127.0.0.1:8080/a/b/", nullptr},
                                           ConfAddressCase{"http://127.0.0.1:8080#frag", nullptr},
                                           ConfAddressCase{"http://127.0.0.1:8080/?a=1", nullptr},
                                           ConfAddressCase{"http://user:pw@127.0.0.1:8080", nullptr},
                                           ConfAddressCase{"ftp://127.0.0.1", nullptr},
                                           ConfAddressCase{"127.0.0.1:8080", nullptr}));

// A qindra.conf that cannot be read (no read permission, a folder in its place) is not taken for an
// empty one in silence: the log names it, the built-in settings stand, and the file stays as it is.
// Mode 000 binds root too here: the test holds its thread to file modes while the file is read.
TEST_P(QVConfigrationUnreadableTest, IsReportedAndLeftAsItIs)
{
    const QString builtIn = QVConfigrationTool::serverAddress();
    if (GetParam() == UnreadableConf::ModeZero) {
        ASSERT_TRUE(writeConf("serverAddress=\"http://127.0.0.1:8080\"\n"));
        ASSERT_TRUE(QFile::setPermissions(confPath(), QFileDevice::Permissions()));
    } else {
        ASSERT_TRUE(QDir().mkdir(confPath()));
    }
    QVConfigrationTool::reload();

    support::ExpectWarning expected(confPath() + QStringLiteral(" could not be read"));
    {
        support::HeldToFileModes held;
        ASSERT_TRUE(held.holds());
        EXPECT_EQ(QVConfigrationTool::serverAddress(), builtIn);
    }
    EXPECT_EQ(expected.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(confPath()));
    EXPECT_EQ(QFileInfo(confPath()).isDir(), GetParam() == UnreadableConf::Folder);
}

INSTANTIATE_TEST_SUITE_P(Kinds, QVConfigrationUnreadableTest,
                         ::testing::Values(UnreadableConf::ModeZero, UnreadableConf::Folder));
