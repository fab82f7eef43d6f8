#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/services/Analytics.h"
#include "platform/services/FileAnalytics.h"
#include "support/AppHomeFixture.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::Analytics;
using platform::FileAnalytics;

namespace {

const QString kKey = QStringLiteral("5f1e0c9ab7d3426e8a0b1c2d");

class FileAnalyticsTest : public support::AppHomeFixture
{
protected:
    QList<QJsonObject> logLines()
    {
        QFile file(FileAnalytics::logFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QList<QJsonObject> lines;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
            lines << document.object();
        }
        return lines;
    }
};

// Each event is one JSON line with the clock's time, name, attributes, version and channel; a name
// with a line break or quote stays on its line; a second client (the next run) appends rather than
// overwriting. A truncated or mixed log would fail to parse or lose the first run's lines.
TEST_F(FileAnalyticsTest, AppendsOneJsonLinePerEvent)
{
    const QString firstTime = platform::Clock::now().toUTC().toString(Qt::ISODateWithMs);
    {
        FileAnalytics analytics;
        analytics.startWithAppKey(kKey, "1.2.0", 0, "campus");
        analytics.event("tab_2");
        advance(1500);
        analytics.event("share \"news\"\nline two", {{"target", "mail"}, {"count", 3}});
    }
    {
        FileAnalytics nextRun;
        nextRun.startWithAppKey(kKey, "1.2.1");
        nextRun.event("tab_0");
    }

    const QList<QJsonObject> lines = logLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].value("event").toString(), "tab_2");
    EXPECT_EQ(lines[0].value("version").toString(), "1.2.0");
    EXPECT_EQ(lines[0].value("channel").toString(), "campus");
    EXPECT_FALSE(lines[0].contains("attributes"));
    EXPECT_EQ(lines[0].value("time").toString(), firstTime);
    EXPECT_TRUE(firstTime.endsWith(".000Z"));
    EXPECT_EQ(
        QDateTime::fromString(lines[1].value("time").toString(), Qt::ISODateWithMs).toMSecsSinceEpoch() -
            QDateTime::fromString(firstTime, Qt::ISODateWithMs).toMSecsSinceEpoch(),
        1500);
    EXPECT_EQ(lines[1].value("event").toString(), "share \"news\"\nline two");
    EXPECT_EQ(lines[1].value("attributes").toObject().toVariantMap(),
              (QVariantMap{{"target", "mail"}, {"count", 3}}));
    EXPECT_EQ(lines[2].value("version").toString(), "1.2.1");
    EXPECT_FALSE(lines[2].contains("channel"));
}

// The application key identifies the app to the service and is never written: no file of the app
// home holds it, with console logging on or off.
TEST_F(FileAnalyticsTest, KeyNeverWritten)
{
    FileAnalytics analytics;
    analytics.setLogEnabled(true);
    analytics.setCrashReportEnabled(false);
    analytics.startWithAppKey(kKey, "1.2.0");
    analytics.event("tab_1", {{"key", "value"}});
    bool configured = false;
    analytics.updateOnlineConfig([&](const QVariantMap &) { configured = true; });
    QINDRA_PUMP_UNTIL(configured);

    ASSERT_EQ(logLines().size(), 1);
    QDirIterator it(homePath(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(file.readAll().contains(kKey.toUtf8())) << it.filePath().toStdString();
    }
}

// A log that cannot be written is reported once per event and the app goes on: no crash, no throw.
// The log is the user's only: 0600 when it is made, and an older log readable by others is narrowed
// at the next event. Would catch a log written with the process's default mode.
TEST_F(FileAnalyticsTest, LogIsTheUsersOnly)
{
    constexpr QFileDevice::Permissions kUserOnly =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
    FileAnalytics analytics;
    analytics.event(QStringLiteral("first"));
    EXPECT_EQ(QFile::permissions(FileAnalytics::logFilePath()), kUserOnly);
    ASSERT_TRUE(QFile::setPermissions(FileAnalytics::logFilePath(),
                                      kUserOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    analytics.event(QStringLiteral("second"));
    EXPECT_EQ(QFile::permissions(FileAnalytics::logFilePath()), kUserOnly);
    EXPECT_EQ(logLines().size(), 2);
}

TEST_F(FileAnalyticsTest, UnwritableLogIsReported)
{
    ASSERT_TRUE(QDir().mkpath(FileAnalytics::logFilePath())); // a folder where the file should be
    support::ExpectWarning warning("could not append to the analytics log");
    FileAnalytics analytics;
    analytics.startWithAppKey(kKey, "1.2.0");
    analytics.event("tab_3");
    EXPECT_EQ(warning.count(), 1);
}

} // namespace
