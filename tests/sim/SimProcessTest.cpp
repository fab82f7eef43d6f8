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

// No SMS leaves the machine: the code a number is sent is printed on standard error, the terminal of
// scripts/run, and the code printed is the one that registers the number. Without it a newcomer of the
// demo could never finish the registration (or a password reset).
TEST_F(SimProcessTest, PrintsEachSmsCodeOnStandardError)
{
    ASSERT_TRUE(QFile::exists(simBinary()));
    m_process.start(simBinary(), {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(support::pumpUntil([this] { return m_process.canReadLine(); }, 10000))
        << m_process.readAllStandardError().toStdString();
    const QRegularExpressionMatch address =
        QRegularExpression(QStringLiteral("^listening on (http://127\\.0\\.0\\.1:\\d+)/$"))
            .match(QString::fromUtf8(m_process.readLine()).trimmed());
    ASSERT_TRUE(address.hasMatch());

    const QString mobile = QStringLiteral("13900000001");
    SimClient client(address.captured(1));
    ASSERT_EQ(client
                  .send("POST", QStringLiteral("brell_spring/rest/verify/") + mobile, {},
                        {{QStringLiteral("c"), QStringLiteral("text")}})
                  .status,
              200);
    const QRegularExpression printed(QStringLiteral("qindra-sim: SMS code for %1: (\\d{6})\n").arg(mobile));
    QByteArray errors;
    ASSERT_TRUE(support::pumpUntil(
        [&] {
            errors += m_process.readAllStandardError();
            return printed.match(QString::fromUtf8(errors)).hasMatch();
        },
        10000))
        << errors.toStdString();
    const QString code = printed.match(QString::fromUtf8(errors)).captured(1);

    const SimClient::Answer registered =
        client.send("POST", QStringLiteral("brell_spring/rest/parents/register"), {},
                    {{QStringLiteral("mobile"), mobile},
                     {QStringLiteral("verifyCode"), code},
                     {QStringLiteral("password"), QStringLiteral("abc123")},
                     {QStringLiteral("name"), QStringLiteral("陈静")}});
    EXPECT_EQ(registered.status, 200);
    EXPECT_TRUE(registered.json().object().value(QStringLiteral("success")).toBool())
        << registered.body.toStdString();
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

struct ImSecretCase
{
    const char *name;
    QByteArray fileText; // what the secret file holds
    bool fileExists;
    bool serves;
};

void PrintTo(const ImSecretCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimProcessImSecretTest : public SimProcessTest, public ::testing::WithParamInterface<ImSecretCase>
{
};

// With the file of the secret it shares with the IM server (scripts/run passes Prosody's), the server
// hands every session an IM credential and answers the IM server's check with it; a file it cannot read,
// or a secret short enough to guess, stops it with a reason instead of serving credentials anyone could
// check. Would catch the option ignored (the app would fall back on the shared password).
TEST_P(SimProcessImSecretTest, TheImServersSecretComesFromAFile)
{
    const ImSecretCase &c = GetParam();
    ASSERT_TRUE(QFile::exists(simBinary()));
    QTemporaryDir dir;
    const QString secretPath = dir.filePath(QStringLiteral("auth.secret"));
    if (c.fileExists) {
        QFile secret(secretPath);
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write(c.fileText);
    }
    m_process.start(simBinary(), {QStringLiteral("--port"), QStringLiteral("0"),
                                  QStringLiteral("--im-auth-secret-file"), secretPath});
    if (!c.serves) {
        ASSERT_TRUE(support::pumpUntil([this] { return m_process.state() == QProcess::NotRunning; }, 10000));
        EXPECT_EQ(m_process.exitCode(), 2);
        EXPECT_TRUE(m_process.readAllStandardError().contains("--im-auth-secret-file"));
        return;
    }
    ASSERT_TRUE(support::pumpUntil([this] { return m_process.canReadLine(); }, 10000))
        << m_process.readAllStandardError().toStdString();
    const QString line = QString::fromUtf8(m_process.readLine()).trimmed();
    const QString base = line.mid(QStringLiteral("listening on ").size()).chopped(1);

    SimClient parent(base);
    const QString token = parent.signIn(QStringLiteral("13800000002"), QStringLiteral("123456"))
                              .value(QStringLiteral("imToken"))
                              .toString();
    ASSERT_FALSE(token.isEmpty());
    SimClient imServer(base);
    imServer.setAppCode({});
    imServer.setAuthorization("Bearer " + c.fileText.trimmed());
    const SimClient::Answer checked = imServer.send(
        "POST", QStringLiteral("brell_spring/rest/im/check"), {},
        {{QStringLiteral("account"), QStringLiteral("3001")}, {QStringLiteral("imToken"), token}});
    EXPECT_EQ(checked.json().object().value("valid"), true);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SimProcessImSecretTest,
    ::testing::Values(ImSecretCase{"Secret",
                                   "5d41402abc4b2a76b9719d911017c5925d41402abc4b2a76b9719d911017c592\n", true,
                                   true},
                      ImSecretCase{"ShortSecret", "guessable\n", true, false},
                      ImSecretCase{"EmptyFile", "", true, false}, ImSecretCase{"NoFile", "", false, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
