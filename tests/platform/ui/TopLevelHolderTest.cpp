#include <ostream>

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include "support/Pump.h"

namespace {

// An X display of the test's own (Xvfb, on a local socket only), for the window as the window manager
// sees it: the test process itself runs offscreen.
class OwnXDisplay
{
public:
    OwnXDisplay()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        // Xvfb picks a free display and writes its number to the descriptor named.
        m_server.start(program,
                       {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24")});
        if (!m_server.waitForStarted(10'000))
            return;
        QByteArray number;
        support::pumpUntil(
            [&] {
                number += m_server.readAllStandardOutput();
                return number.contains('\n') || m_server.state() == QProcess::NotRunning;
            },
            30'000);
        if (number.trimmed().isEmpty())
            return;
        m_name = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
    }
    ~OwnXDisplay()
    {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(10'000))
                m_server.kill();
            m_server.waitForFinished(10'000);
        }
    }
    OwnXDisplay(const OwnXDisplay &) = delete;
    OwnXDisplay &operator=(const OwnXDisplay &) = delete;

    // ":N", or empty when no display could be started.
    QString name() const { return m_name; }

private:
    QProcess m_server;
    QString m_name;
};

// What the window driver printed on the X display.
struct DriverRun
{
    QStringList lines;
    QString console;
    int exitCode = -1;

    // What follows "key:" on its line, trimmed; "<missing>" without such a line.
    QString value(const QString &key) const
    {
        const QString prefix = key + u':';
        for (const QString &line : lines) {
            if (line.startsWith(prefix))
                return line.mid(prefix.size()).trimmed();
        }
        return QStringLiteral("<missing>");
    }
    bool says(const QString &line) const { return lines.contains(line); }
};

DriverRun runDriver(const QString &display, const QString &action)
{
    QProcess driver;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("XAUTHORITY"));
    driver.setProcessEnvironment(environment);
    driver.start(QStringLiteral(WEB_WINDOW_DRIVER_PATH), {action});
    DriverRun run;
    if (!driver.waitForStarted(10'000))
        return run;
    support::pumpUntil([&] { return driver.state() == QProcess::NotRunning; }, 90'000);
    if (driver.state() != QProcess::NotRunning) {
        driver.kill();
        driver.waitForFinished(10'000);
    }
    run.lines = QString::fromUtf8(driver.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.console = QString::fromUtf8(driver.readAllStandardError());
    run.exitCode = driver.exitStatus() == QProcess::NormalExit ? driver.exitCode() : -1;
    return run;
}

// One visible top-level: "id x,y wxh".
QRegularExpressionMatch topLevel(const QString &windows)
{
    static const QRegularExpression one(QStringLiteral(R"(^(\d+) (-?\d+,-?\d+) (\d+x\d+)$)"));
    return one.match(windows);
}

class TopLevelHolderTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { s_display = new OwnXDisplay; }
    static void TearDownTestSuite()
    {
        delete s_display;
        s_display = nullptr;
    }
    void SetUp() override
    {
        if (s_display->name().isEmpty())
            GTEST_SKIP() << "no Xvfb to show the window on";
    }

    static OwnXDisplay *s_display;
};

OwnXDisplay *TopLevelHolderTest::s_display = nullptr;

// The first web page turns the window's surface into an OpenGL one: the window the window manager
// knows keeps its id, place and size all the same (a new one would be placed and stacked anew), and
// the window stays the active one.
TEST_F(TopLevelHolderTest, FirstWebPageKeepsTheTopLevelWindow)
{
    const DriverRun run = runDriver(s_display->name(), QStringLiteral("web-page"));
    ASSERT_EQ(run.exitCode, 0) << run.console.toStdString();
    ASSERT_TRUE(run.says(QStringLiteral("active"))) << run.lines.join(u'\n').toStdString();
    const QString before = run.value(QStringLiteral("before"));
    ASSERT_TRUE(topLevel(before).hasMatch()) << before.toStdString();
    EXPECT_EQ(topLevel(before).captured(3), QStringLiteral("375x667"));
    EXPECT_EQ(run.value(QStringLiteral("after")), before);
    EXPECT_TRUE(run.says(QStringLiteral("active after"))) << run.lines.join(u'\n').toStdString();
}

// The rest of what the window manager sees follows the window: its size, and its closing every way.
struct FollowCase
{
    const char *name;
    const char *action;
    // The one top-level's size afterwards; empty when none is left shown.
    const char *sizeAfter;
    bool closeAsked;
    bool quit = false;
};

void PrintTo(const FollowCase &c, std::ostream *out)
{
    *out << c.name;
}

class TopLevelHolderFollowTest : public TopLevelHolderTest, public ::testing::WithParamInterface<FollowCase>
{
};

TEST_P(TopLevelHolderFollowTest, TopLevelFollowsTheWindow)
{
    const FollowCase &c = GetParam();
    const DriverRun run = runDriver(s_display->name(), QString::fromLatin1(c.action));
    ASSERT_EQ(run.exitCode, 0) << run.console.toStdString();
    const QRegularExpressionMatch before = topLevel(run.value(QStringLiteral("before")));
    ASSERT_TRUE(before.hasMatch()) << run.lines.join(u'\n').toStdString();
    const QString after = run.value(QStringLiteral("after"));
    if (QByteArray(c.sizeAfter).isEmpty()) {
        EXPECT_EQ(after, QString()) << "a top-level is left shown";
    } else {
        const QRegularExpressionMatch held = topLevel(after);
        ASSERT_TRUE(held.hasMatch()) << after.toStdString();
        EXPECT_EQ(held.captured(1), before.captured(1)) << "the top-level was made anew";
        EXPECT_EQ(held.captured(3), QString::fromLatin1(c.sizeAfter));
    }
    EXPECT_EQ(run.says(QStringLiteral("closed")), c.closeAsked);
    EXPECT_EQ(run.says(QStringLiteral("quit")), c.quit);
}

INSTANTIATE_TEST_SUITE_P(Cases, TopLevelHolderFollowTest,
                         ::testing::Values(FollowCase{"screen_size", "screen-size", "320x568", false},
                                           FollowCase{"window_manager_close", "wm-close", "", true},
                                           FollowCase{"app_close", "close", "", true},
                                           FollowCase{"app_quit", "quit", "", true, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// A window manager focuses the top-level it knows, the holder, and Qt keeps that as its focus window
// when the hand-over to the window's own native window comes too late for the X server (a click on
// the title bar under fluxbox): keys that reach the holder go on to the window's focused field, and
// the input method finds that field through the holder.
TEST_F(TopLevelHolderTest, KeysThatReachTheHolderGoOnToTheFocusedField)
{
    const DriverRun run = runDriver(s_display->name(), QStringLiteral("holder-keys"));
    ASSERT_EQ(run.exitCode, 0) << run.console.toStdString();
    EXPECT_EQ(run.value(QStringLiteral("typed")), QStringLiteral("ac"));
    EXPECT_EQ(run.value(QStringLiteral("holder focus object")), QStringLiteral("field"));
}

// The X server focuses the holder on its way to the window it holds at every showing, and a focus request
// waits on the X server, behind the first frame's pixels: the holder hands the focus on only when it
// keeps it. Qt's own request, as the window is mapped, is the one made.
TEST_F(TopLevelHolderTest, ShowingTheWindowAsksForTheFocusOnce)
{
    const DriverRun run = runDriver(s_display->name(), QStringLiteral("settle"));
    ASSERT_EQ(run.exitCode, 0) << run.console.toStdString();
    EXPECT_TRUE(run.says(QStringLiteral("active")));
    EXPECT_EQ(run.value(QStringLiteral("focus requests")), QStringLiteral("1"));
}

} // namespace
