// The executable `qindra` itself, started as its user starts it: what closing its window, or a signal
// to end it, does.
#include <csignal>

#include <sys/types.h>

#include <gtest/gtest.h>

#include "QindraProcess.h"
#include "app/QVScriptedRun.h"
#include "core/QVCrashReport.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "support/SimServerFixture.h"

namespace {

using support::defaults;

class QindraWindowCloseTest : public support::SimServerFixture
{
};

// After a crash the next start asks whether to send the report. Closing the window while that
// question is up must end the process with success: when the question stood in a window of its own,
// the process lived on with no window of the app, and scripts/run never stopped its servers.
TEST_F(QindraWindowCloseTest, ClosingTheWindowWhileTheCrashQuestionIsUpEndsTheProcess)
{
    defaults().setBool(true, QVDefaultsKeys::kFindLastExceptionKey);
    defaults().setString(QVCrashReport::mailLinkWithName("std::runtime_error", "boom", {"frame 1"}),
                         QVDefaultsKeys::kLastExceptionInfoKey);
    ASSERT_TRUE(defaults().synchronize());

    const test::QindraRun run =
        test::runQindra({"--home", homePath(), "--server", baseUrl(), "--size", "320x568"},
                        {{QVScriptedRun::kCloseVariable, QVScriptedRun::kAfterFirstFrame}}, 30'000);
    ASSERT_TRUE(run.ended) << "still running after its window closed\n" << run.errorOutput.toStdString();
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errorOutput.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.errorOutput.toStdString();
    // The question was made (and so was up when the window closed).
    defaults().reload();
    EXPECT_FALSE(defaults().boolForKey(QVDefaultsKeys::kFindLastExceptionKey));
}

// Ctrl-C in the terminal of scripts/run, `kill` or a closed terminal end the app as closing its window
// does: through the orderly shutdown, with the status a shell gives that signal. Killed on the spot,
// the app never signed off nor closed its stores.
class QindraSignalTest : public QindraWindowCloseTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(QindraSignalTest, EndsThroughTheOrderlyShutdown)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QStringLiteral(QINDRA_EXECUTABLE), {"--home", homePath(), "--server", baseUrl()});
    ASSERT_TRUE(child.waitForStarted(10'000));
    // Its first request comes from its event loop, after the signals are taken over; the signal comes
    // once the start's requests are over (a second and a half without one), as a user's Ctrl-C would.
    ASSERT_TRUE(support::pumpUntil([this] { return !simServer().requestLog().isEmpty(); }, 30'000))
        << child.readAllStandardError().toStdString();
    for (qsizetype seen = -1; seen != simServer().requestLog().size();) {
        seen = simServer().requestLog().size();
        support::pumpUntil([&] { return simServer().requestLog().size() != seen; }, 1500);
    }
    ASSERT_EQ(::kill(pid_t(child.processId()), GetParam()), 0);
    const bool ended = support::pumpUntil([&] { return child.state() == QProcess::NotRunning; }, 30'000);
    if (!ended)
        child.kill();
    ASSERT_TRUE(ended);
    // A sanitizer's report ends the process with status 1; its text is on the standard error.
    const std::string errors = child.readAllStandardError().toStdString();
    test::expectStayedOnLoopback(QString::fromStdString(errors));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors;
    EXPECT_EQ(child.exitCode(), 128 + GetParam()) << errors;
}

INSTANTIATE_TEST_SUITE_P(Signals, QindraSignalTest, ::testing::Values(SIGINT, SIGTERM, SIGHUP));

// A start refused at once (an option it does not take) ends with the refusal's status, though the
// font list is still being read on a worker thread then: the application waits for the worker as it goes.
TEST_F(QindraWindowCloseTest, AStartRefusedAtOnceEndsWithItsStatus)
{
    const test::QindraRun run = test::runQindra({"--home", homePath(), "--size", "huge"}, {}, 30'000);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.exitStatus, QProcess::NormalExit) << run.errorOutput.toStdString();
    EXPECT_EQ(run.exitCode, 2) << run.errorOutput.toStdString();
}

} // namespace
