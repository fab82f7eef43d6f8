// What keeps a long-running simulated server's memory and log file bounded: the in-memory request
// log keeps the last requests, idle sessions expire, and log file lines have a size cap.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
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
