// qindra-sim as a process, the way scripts/run starts it.
#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "support/Pump.h"

namespace {

QString simBinary()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../sim/qindra-sim");
}

class SimProcessTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QProcess m_process;
};

// The server prints where it listens on its first line (scripts/run reads the port from it),
// answers there, serves the notice given on the command line and writes its log file. Would catch
// the line printed late (unflushed) or in another form, or options ignored.
TEST_F(SimProcessTest, PrintsItsAddressAndServes)
{
    ASSERT_TRUE(QFile::exists(simBinary())) << "build qindra-sim first: " << simBinary().toStdString();
    QTemporaryDir dir;
    const QString logPath = dir.filePath(QStringLiteral("log.jsonl"));
    m_process.start(simBinary(), {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--log"),
                                  logPath, QStringLiteral("--notice"), QStringLiteral("今晚维护")});
    ASSERT_TRUE(support::pumpUntil([this] { return m_process.canReadLine(); }, 10000))
        << m_process.readAllStandardError().toStdString();

    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^listening on (http://127\\.0\\.0\\.1:\\d+)/$")).match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();

    SimClient client(match.captured(1));
    const SimClient::Answer notice = client.send("GET", QStringLiteral("brell_spring/rest/halt/get"));
    EXPECT_EQ(notice.status, 200);
    EXPECT_EQ(notice.json().object().value(QStringLiteral("description")).toString(),
              QStringLiteral("今晚维护"));

    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\"path\":\"brell_spring/rest/halt/get\""));
}

// A seed that cannot be read stops the server at once with a reason, rather than serving nothing.
TEST_F(SimProcessTest, UnreadableSeedStopsWithAReason)
{
    ASSERT_TRUE(QFile::exists(simBinary()));
    m_process.start(simBinary(), {QStringLiteral("--seed"), QStringLiteral("/nonexistent/seed.json")});
    ASSERT_TRUE(support::pumpUntil([this] { return m_process.state() == QProcess::NotRunning; }, 10000));
    EXPECT_EQ(m_process.exitCode(), 2);
    EXPECT_TRUE(m_process.readAllStandardError().contains("/nonexistent/seed.json"));
}

} // namespace
