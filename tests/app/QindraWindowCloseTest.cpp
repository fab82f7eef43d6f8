// The executable `qindra` itself, started as its user starts it: what closing its window does.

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

} // namespace
