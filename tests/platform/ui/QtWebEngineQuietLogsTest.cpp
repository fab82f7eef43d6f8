// What the web engine writes to the console as the first page of a process loads: nothing, unless
// somebody asked for it. The engine's start-up banner (qt.webenginecontext) and Chromium's own ERROR
// lines (no GPU, no session bus, no sandbox on a plain desktop) filled the console at the first web page
// and told the user nothing. A user's own logging rules and Chromium flags still bring them back.
#include <ostream>

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "support/Pump.h"

namespace {

struct EngineConsoleCase
{
    const char *name;
    QMap<QString, QString> environment; // set for the run, over this process's (both variables cleared)
    bool bannerShown;                   // the engine's qt.webenginecontext lines
    const char *chromiumLogLevel;       // the level Chromium starts with, as the banner lists it; none: unset
};

void PrintTo(const EngineConsoleCase &c, std::ostream *os)
{
    *os << c.name;
}

class QtWebEngineQuietLogsTest : public ::testing::TestWithParam<EngineConsoleCase>
{
};

// Chromium's own log lines look like "[pid:tid:date/time.usec:LEVEL:file.cc(line)] text".
bool holdsChromiumLine(const QString &output)
{
    static const QRegularExpression line(
        QStringLiteral(R"(\[\d+:\d+:[\d/.]+:(INFO|WARNING|ERROR|VERBOSE\d*):)"));
    return output.contains(line);
}

// The banner lists the switches Chromium starts with ("*  log-level 3").
QString chromiumLogLevel(const QString &banner)
{
    static const QRegularExpression level(QStringLiteral(R"(\*\s+log-level\s+(\d+))"));
    return level.match(banner).captured(1);
}

// Quiet by default; a user's rule for the engine's categories brings the banner back, which then shows
// that Chromium starts logging fatal errors only, unless the user chose its level or asked for the web
// view's own lines.
TEST_P(QtWebEngineQuietLogsTest, FirstPageConsole)
{
    const EngineConsoleCase &c = GetParam();
    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.remove(QStringLiteral("QT_LOGGING_RULES"));
    environment.remove(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"));
    for (auto it = c.environment.cbegin(); it != c.environment.cend(); ++it)
        environment.insert(it.key(), it.value());
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(WEB_PAGE_DRIVER_PATH), {});
    ASSERT_TRUE(driver.waitForStarted(10'000)) << driver.errorString().toStdString();
    ASSERT_TRUE(support::pumpUntil([&] { return driver.state() == QProcess::NotRunning; }, 90'000));
    const QString output = QString::fromUtf8(driver.readAllStandardOutput());
    const QString console = QString::fromUtf8(driver.readAllStandardError());
    ASSERT_TRUE(output.contains(QStringLiteral("loaded"))) << console.toStdString();
    EXPECT_EQ(driver.exitCode(), 0);

    EXPECT_EQ(console.contains(QStringLiteral("qt.webenginecontext")), c.bannerShown)
        << console.toStdString();
    EXPECT_FALSE(holdsChromiumLine(console)) << console.toStdString();
    if (c.bannerShown) {
        EXPECT_EQ(chromiumLogLevel(console), QString::fromLatin1(c.chromiumLogLevel))
            << console.toStdString();
    }
}

const QString kEngineBannerRule = QStringLiteral("qt.webenginecontext.info=true");

INSTANTIATE_TEST_SUITE_P(
    Runs, QtWebEngineQuietLogsTest,
    ::testing::Values(
        EngineConsoleCase{"quiet_by_default", {}, false, ""},
        EngineConsoleCase{"engine_banner_asked_for", {{"QT_LOGGING_RULES", kEngineBannerRule}}, true, "3"},
        EngineConsoleCase{"chromium_level_chosen",
                          {{"QT_LOGGING_RULES", kEngineBannerRule},
                           {"QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --log-level=1"}},
                          true,
                          "1"},
        EngineConsoleCase{"web_view_lines_asked_for",
                          {{"QT_LOGGING_RULES", kEngineBannerRule + ";platform.ui.webview.debug=true"}},
                          true,
                          ""}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
