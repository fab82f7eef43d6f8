#include <functional>
#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/services/ImSessionFile.h"
#include "platform/services/LocalImClient.h"
#include "platform/services/XmppImClient.h"
#include "support/AppHomeFixture.h"

using platform::ImSessionFile;

namespace {

// A session file whose user is `username`, padded with blanks after the object to `size` bytes.
QByteArray sessionOfSize(const QByteArray &username, qsizetype size)
{
    QByteArray json = "{\"username\":\"" + username + "\"}";
    return json + QByteArray(qMax<qsizetype>(0, size - json.size()), ' ');
}

struct SessionFileCase
{
    const char *name;
    std::optional<QByteArray> file; // none: no file at all
    QString user;
};

void PrintTo(const SessionFileCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImSessionFileTest : public support::AppHomeFixture,
                          public ::testing::WithParamInterface<SessionFileCase>
{
protected:
    QString writeSession(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        EXPECT_EQ(file.write(bytes), bytes.size());
        return path;
    }
};

} // namespace

// The user of the automatic sign-in comes only from a small JSON object with a text "username": a
// file cut short by a full disk, of another kind, or larger than any session the client writes (which
// would be read whole at every start) names nobody.
TEST_P(ImSessionFileTest, NamesTheRememberedUserOnlyFromASessionFile)
{
    const SessionFileCase &c = GetParam();
    const QString path = homePath() + QStringLiteral("/Library/Im/session.json");
    if (c.file)
        writeSession(path, *c.file);
    EXPECT_EQ(ImSessionFile::rememberedUser(path), c.user);
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImSessionFileTest,
    ::testing::Values(
        SessionFileCase{"AsWritten", "{\"username\":\"13800000001\"}", "13800000001"},
        SessionFileCase{"OtherMembers", "{\"resource\":\"qindra\",\"username\":\"2002\"}", "2002"},
        SessionFileCase{"Escaped", "{\"username\":\"\\u5f20\\u5b50\\u6db5\"}", QStringLiteral("张子涵")},
        SessionFileCase{"AtTheLimit", sessionOfSize("1001", ImSessionFile::kMaxBytes), "1001"},
        SessionFileCase{"PastTheLimit", sessionOfSize("1001", ImSessionFile::kMaxBytes + 1), {}},
        SessionFileCase{"NoFile", std::nullopt, {}}, SessionFileCase{"Empty", "", {}},
        SessionFileCase{"CutShort", "{\"username\":\"1001\"", {}},
        SessionFileCase{"NumberForName", "{\"username\":1001}", {}},
        SessionFileCase{"Array", "[\"1001\"]", {}}, SessionFileCase{"NotJson", "username=1001", {}}),
    [](const auto &info) { return std::string(info.param.name); });

namespace {

struct SessionClientCase
{
    const char *name;
    std::function<QString()> sessionPath;
    std::function<std::unique_ptr<platform::ImClient>()> make;
};

void PrintTo(const SessionClientCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImSessionFileClientTest : public support::AppHomeFixture,
                                public ::testing::WithParamInterface<SessionClientCase>
{
};

} // namespace

// Both clients read their session through the bounded reader at start: a session too large for one
// turns the automatic sign-in off, as no session at all does, where the in-process client used to
// read any file whole.
TEST_P(ImSessionFileClientTest, OversizedSessionTurnsTheAutomaticSignInOff)
{
    const SessionClientCase &c = GetParam();
    const QString path = c.sessionPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    for (const qsizetype size : {qsizetype(64), qsizetype(ImSessionFile::kMaxBytes + 1)}) {
        SCOPED_TRACE(size);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(sessionOfSize("1001", size));
        file.close();
        EXPECT_EQ(c.make()->isAutoLoginEnabled(), size <= ImSessionFile::kMaxBytes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clients, ImSessionFileClientTest,
    ::testing::Values(SessionClientCase{"Local", &platform::LocalImClient::sessionFilePath,
                                        [] { return std::make_unique<platform::LocalImClient>(); }},
                      SessionClientCase{"Xmpp", &platform::XmppImClient::sessionFilePath,
                                        [] {
                                            return std::make_unique<platform::XmppImClient>(
                                                platform::XmppImClient::Settings{});
                                        }}),
    [](const auto &info) { return std::string(info.param.name); });
