// What keeps a long-running simulated server's memory and log file bounded: the in-memory request
// log keeps the last requests, idle sessions expire, and log file lines have a size cap.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "SimMultipart.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kSimMemoryBoundsHalt = QStringLiteral("brell_spring/rest/halt/get");
const QString kSimMemoryBoundsUserMenu = QStringLiteral("brell_spring/rest/userMenu");
const sim::SimFields kSimMemoryBoundsSchoolMenu{{QStringLiteral("type"), QStringLiteral("school")}};
constexpr qint64 kHour = 60 * 60 * 1000;

class SimMemoryBoundsTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        simServer().sessions().setClock([this] { return m_now; });
        simServer().sessions().setIdleLimit(kHour);
    }

    qint64 m_now = 1000;
};

// The log keeps the last entries in order once it is full, and a lower limit cuts it at once.
// Would catch a log that grows with every request, or one that drops the newest instead.
TEST_F(SimMemoryBoundsTest, RequestLogKeepsTheLastEntries)
{
    EXPECT_GE(sim::SimServer::kDefaultRequestLogLimit, 1000) << "too few for the tests that read the log";
    simServer().setRequestLogLimit(3);
    SimClient client(baseUrl());
    for (int i = 1; i <= 5; ++i)
        client.send("GET", kSimMemoryBoundsHalt, {{QStringLiteral("n"), QString::number(i)}});

    QStringList kept;
    for (const sim::SimLogEntry &entry : simServer().requestLog())
        kept.append(entry.value(QStringLiteral("n")));
    EXPECT_EQ(kept, (QStringList{"3", "4", "5"}));

    simServer().setRequestLogLimit(1);
    ASSERT_EQ(simServer().requestLog().size(), 1);
    EXPECT_EQ(simServer().requestLog().first().value(QStringLiteral("n")), QStringLiteral("5"));
}

// A session in use stays open however long it lives; one left idle past the limit is refused with
// 401 (the app then signs in again) and is gone from the store. Would catch sessions that never
// expire, or an expiry counted from the sign-in rather than from the last use.
TEST_F(SimMemoryBoundsTest, IdleSessionsExpire)
{
    SimClient client(baseUrl());
    client.signIn(kTeacherAccount, kPassword);
    for (int i = 0; i < 3; ++i) {
        m_now += kHour - 1;
        EXPECT_EQ(client.send("GET", kSimMemoryBoundsUserMenu, kSimMemoryBoundsSchoolMenu).status, 200)
            << "use " << i;
    }
    m_now += kHour;
    EXPECT_EQ(client.send("GET", kSimMemoryBoundsUserMenu, kSimMemoryBoundsSchoolMenu).status, 401);
    EXPECT_EQ(simServer().sessions().count(), 0);
}

// Sessions nobody comes back for are swept when new ones open, so the store holds about the
// sessions in use. Would catch expiry that only happens when the old session is asked for.
TEST_F(SimMemoryBoundsTest, AbandonedSessionsAreSwept)
{
    sim::SimSessionStore &sessions = simServer().sessions();
    for (int i = 0; i < 50; ++i)
        sessions.create(kTeacherAccount, 0, kSchoolA, i);
    m_now += kHour;
    const sim::SimSession fresh = sessions.create(kTeacherAccount, 0, kSchoolA, 99);
    EXPECT_EQ(sessions.count(), 1);
    EXPECT_TRUE(sessions.find(fresh.id).has_value());
}

// However fast clients sign in, at most the cap of sessions stay open: a new one ends the session
// unused longest, so one in use survives a flood of sign-ins, and a lower cap trims at once. Would
// catch a store that grows with every sign-in for the twelve hours of the idle limit, or one that
// ends the session that is in use.
TEST_F(SimMemoryBoundsTest, OpenSessionsAreCapped)
{
    EXPECT_LE(sim::SimSessionStore::kDefaultMaxSessions, 100000) << "tens of megabytes of sessions";
    sim::SimSessionStore &sessions = simServer().sessions();
    sessions.setMaxSessions(3);
    const QString inUse = sessions.create(kTeacherAccount, 0, kSchoolA, 1).id;
    const QString idle = sessions.create(kTeacherAccount, 0, kSchoolA, 2).id;
    const QString later = sessions.create(kTeacherAccount, 0, kSchoolA, 3).id;
    m_now += 1;
    ASSERT_TRUE(sessions.find(inUse).has_value());
    QStringList flood;
    for (int i = 0; i < 2; ++i)
        flood << sessions.create(kTeacherAccount, 0, kSchoolA, 10 + i).id;

    EXPECT_EQ(sessions.count(), 3);
    EXPECT_TRUE(sessions.find(inUse).has_value());
    EXPECT_FALSE(sessions.find(idle).has_value());
    EXPECT_FALSE(sessions.find(later).has_value());
    EXPECT_TRUE(sessions.find(flood.at(1)).has_value());

    sessions.setMaxSessions(1);
    EXPECT_EQ(sessions.count(), 1);
    EXPECT_TRUE(sessions.find(flood.at(1)).has_value());
    EXPECT_FALSE(sessions.end(inUse)) << "ended by the lower cap";
}

// A large upload leaves its parts' names and sizes in the log, not its bytes, and the entry holds
// little; a small one keeps its bytes for the tests that look at what the app sent. Would catch a
// log that keeps whole bodies (2,000 entries of them: gigabytes after a few rounds of uploads).
TEST_F(SimMemoryBoundsTest, TheLogKeepsNoLargeBody)
{
    SimClient client(baseUrl());
    client.setSession(simServer().sessions().create(kTeacherAccount, 0, kSchoolA, kTeacherAtSchoolA).id);
    const qsizetype large = 3 * sim::SimLogEntry::kMaxKeptPartBytes;
    for (const qsizetype size : {large, qsizetype(1000)})
        SimClient::finish(client.startMultipart(
            QStringLiteral("brell_spring/rest/attachment"),
            sim_multipart::multipart({sim_multipart::field(QStringLiteral("title"), QStringLiteral("视频")),
                                      {QStringLiteral("content"), QStringLiteral("clip.mov"),
                                       "video/quicktime", QByteArray(size, 'v')}})));

    const QList<sim::SimLogEntry> log = simServer().requestLog();
    ASSERT_EQ(log.size(), 2);
    ASSERT_EQ(log.at(0).parts.size(), 2);
    EXPECT_EQ(log.at(0).parts.at(1).fileName, QStringLiteral("clip.mov"));
    EXPECT_EQ(log.at(0).parts.at(1).size, large);
    EXPECT_TRUE(log.at(0).parts.at(1).data.isEmpty());
    EXPECT_EQ(log.at(0).value(QStringLiteral("title")), QStringLiteral("视频"));
    EXPECT_LT(log.at(0).heldBytes(), 16 * 1024);
    EXPECT_TRUE(log.at(0).toJsonLine().contains(QByteArray::number(large)));
    EXPECT_EQ(log.at(1).parts.at(1).data, QByteArray(1000, 'v'));
}

// Many uploads each small enough to be kept leave at most the log's budget of bytes: the oldest let
// theirs go first. Would catch a log whose entries are each bounded but not all together.
TEST_F(SimMemoryBoundsTest, TheLogKeepsABudgetOfPartBytes)
{
    SimClient client(baseUrl());
    client.setSession(simServer().sessions().create(kTeacherAccount, 0, kSchoolA, kTeacherAtSchoolA).id);
    const qsizetype each = sim::SimLogEntry::kMaxKeptPartBytes - 1024;
    const qsizetype uploads = sim::SimServer::kMaxLogPartBytes / each + 3;
    for (qsizetype i = 0; i < uploads; ++i)
        SimClient::finish(client.startMultipart(
            QStringLiteral("brell_spring/rest/attachment"),
            sim_multipart::multipart({{QStringLiteral("content"), QStringLiteral("a.bin"),
                                       "application/octet-stream", QByteArray(each, char('a' + i % 26))}})));

    const QList<sim::SimLogEntry> log = simServer().requestLog();
    ASSERT_EQ(log.size(), uploads);
    qsizetype kept = 0;
    for (const sim::SimLogEntry &entry : log)
        kept += entry.partBytes();
    EXPECT_LE(kept, sim::SimServer::kMaxLogPartBytes);
    EXPECT_TRUE(log.first().parts.first().data.isEmpty());
    EXPECT_EQ(log.first().parts.first().size, each);
    EXPECT_EQ(log.last().parts.first().data.size(), each);
}

// A request with a 20 KB query gets a short line in the log file that is still one JSON object,
// with method, status and the line's full size; the next request's line is whole. Would catch a
// log file whose lines grow with what clients send.
TEST_F(SimMemoryBoundsTest, LogFileLinesAreCapped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("requests.jsonl"));
    QString error;
    ASSERT_TRUE(simServer().setLogFile(path, &error)) << error.toStdString();

    SimClient client(baseUrl());
    client.send("GET", kSimMemoryBoundsHalt, {{QStringLiteral("filler"), QString(20 * 1024, u'x')}});
    client.send("GET", kSimMemoryBoundsHalt, {{QStringLiteral("n"), QStringLiteral("2")}});

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_LE(lines.at(0).size(), sim::SimLogEntry::kMaxJsonLineBytes);
    const QJsonObject cut = QJsonDocument::fromJson(lines.at(0)).object();
    EXPECT_EQ(cut.value(QStringLiteral("method")).toString(), QStringLiteral("GET"));
    EXPECT_EQ(cut.value(QStringLiteral("path")).toString(), kSimMemoryBoundsHalt);
    EXPECT_EQ(cut.value(QStringLiteral("status")).toInt(), 200);
    EXPECT_TRUE(cut.value(QStringLiteral("truncated")).toBool());
    EXPECT_GT(cut.value(QStringLiteral("bytes")).toInteger(), 20 * 1024);
    EXPECT_FALSE(QJsonDocument::fromJson(lines.at(1)).object().contains(QStringLiteral("truncated")));
}

} // namespace
