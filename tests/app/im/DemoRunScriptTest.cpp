// scripts/run as its user runs it, headless: the demo run with its servers, and a second app beside it
// (scripts/run --second). When the first run ends, the second app, which can do nothing without the
// demo's servers, says they are gone and ends; it ran on, silent, before. A build with nothing to do
// prints nothing: every start used to print that the build re-checked its globbed folders and had no
// work.
#include <csignal>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "support/Pump.h"

namespace {

// The tree and the build folder this test was built from.
QString sourceDir()
{
    return QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR "/..")).absolutePath();
}
QString buildDir()
{
    return QDir(QStringLiteral(QT_TESTCASE_BUILDDIR "/..")).absolutePath();
}

class DemoRunScriptTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Whatever a failed test left running ends as a closed terminal ends it.
        for (QProcess *run : {&m_second, &m_first})
            end(*run);
    }

    // Starts scripts/run with `arguments` in a session of its own (so that the test can end the run's
    // whole group, as a closed terminal does), headless, with its homes and folders in the test's.
    void start(QProcess &run, const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "QINDRA_IM_DIR"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("TMPDIR"), m_dir.path());
        environment.insert(QStringLiteral("QINDRA_HOME"), m_dir.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("QINDRA_SECOND_HOME"), m_dir.filePath(QStringLiteral("second")));
        environment.insert(QStringLiteral("QINDRA_BUILD_DIR"), buildDir());
        environment.insert(QStringLiteral("QINDRA_SIM_LOG"), m_dir.filePath(QStringLiteral("sim.jsonl")));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.setWorkingDirectory(sourceDir());
        run.setChildProcessModifier([] { ::setsid(); });
        run.start(QStringLiteral("bash"), QStringList{QStringLiteral("scripts/run")} + arguments);
    }

    // Reads what `run` printed so far until `text` is among it, or the run ended.
    static bool waitFor(QProcess &run, QByteArray &output, const QByteArray &text, int limitMSecs)
    {
        return support::pumpUntil(
                   [&] {
                       output += run.readAll();
                       return output.contains(text) || run.state() == QProcess::NotRunning;
                   },
                   limitMSecs) &&
               output.contains(text);
    }

    static void end(QProcess &run)
    {
        if (run.state() == QProcess::NotRunning)
            return;
        ::kill(-pid_t(run.processId()), SIGTERM);
        if (!support::pumpUntil([&] { return run.state() == QProcess::NotRunning; }, 30'000))
            ::kill(-pid_t(run.processId()), SIGKILL);
        run.waitForFinished(5'000);
    }

    QTemporaryDir m_dir;
    QProcess m_first;
    QProcess m_second;
};

TEST_F(DemoRunScriptTest, TheSecondAppEndsWithTheRunAndANeedlessBuildPrintsNothing)
{
    ASSERT_TRUE(m_dir.isValid());
    // Run as root, Prosody runs as the user prosody, which passes through the run's folders.
    ASSERT_TRUE(QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                        QFile::ExeGroup | QFile::ExeOther));
    QByteArray first;
    start(m_first, {});
    // The run builds first; with work to do (a tree changed since the tests were built) that takes long.
    ASSERT_TRUE(waitFor(m_first, first, "run:     ", 600'000)) << first.toStdString();
    if (!first.contains("Building") && !first.contains("Linking")) {
        EXPECT_FALSE(first.contains("Re-checking globbed directories")) << first.toStdString();
    }
    EXPECT_FALSE(first.contains("ninja: no work to do.")) << first.toStdString();

    QByteArray second;
    start(m_second, {QStringLiteral("--second")});
    ASSERT_TRUE(waitFor(m_second, second, "run: second app against", 60'000)) << second.toStdString();
    support::pumpEvents();
    EXPECT_EQ(m_second.state(), QProcess::Running) << second.toStdString();

    // The first app's terminal closes: its run ends with it, and its servers.
    ::kill(-pid_t(m_first.processId()), SIGHUP);
    QINDRA_PUMP_UNTIL(m_first.state() == QProcess::NotRunning);
    ASSERT_TRUE(support::pumpUntil([&] { return m_second.state() == QProcess::NotRunning; }, 30'000))
        << "the second app ran on without the demo's servers";
    second += m_second.readAll();
    EXPECT_TRUE(second.contains("the demo's servers are gone")) << second.toStdString();
}

} // namespace
