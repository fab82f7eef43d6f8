/*
 * Feeds canned console sessions to `ImConsoleTranscript::read` and checks how many plan steps it
 * counts as failed and what its report says. Each case pairs the console's output, error text and
 * exit code with the expected count and report fragments, and one parameterised test body judges
 * them all against the same three-step plan. The plan's commands contain two passwords, which the
 * body also hands over as secrets and then looks for in the report.
 */
#include <gtest/gtest.h>

#include "ImConsoleTranscript.h"

namespace {

// The order matters: the transcripts answer these steps first to last, and the expected reports
// number them from 1 and quote their titles. The two passwords must stay the same as the secrets
// listed in the test body, or the masking checks test nothing.
const QList<ImProvisioningPlan::Step> kSteps{
    {"create the administrator provisioner", "user:create(\"provisioner@d\", \"adm1n-pw\", \"admin\")"},
    {"create account 201", "user:create(\"201@d\", \"s3cret\")"},
    {"create room D11", "muc:create(\"D11@r\")"},
};
// Text ahead of the first prompt, which must not be taken for an answer to step 1.
const QString kGreeting = "\nWelcome to the Prosody administration console.\n\n";

struct TranscriptCase
{
    // Becomes the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char *name;
    QString output;
    QString errors;
    int exitCode;
    // Refused and unanswered steps together: one refusal followed by one step without an answer
    // gives 2.
    int failedSteps;
    QStringList reportParts; // each must appear in the report
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as raw bytes.
void PrintTo(const TranscriptCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImConsoleTranscriptTest : public ::testing::TestWithParam<TranscriptCase>
{
};

// A run is counted as failed by every step that went wrong or never ran, and the report names the
// step with what the console said. A console that could not even read its configuration (run as
// root on a relative path) answers no step and must not pass for "0 steps failed".
TEST_P(ImConsoleTranscriptTest, CountsAndNamesTheFailedSteps)
{
    const TranscriptCase &c = GetParam();
    const ImConsoleTranscript::Outcome outcome =
        ImConsoleTranscript::read(kSteps, c.output, c.errors, c.exitCode, {"s3cret", "adm1n-pw"});
    EXPECT_EQ(outcome.failedSteps, c.failedSteps);
    const QString report = outcome.report.join('\n');
    // An empty list of parts demands an empty report, so a clean run has to stay silent.
    EXPECT_EQ(report.isEmpty(), c.reportParts.isEmpty()) << report.toStdString();
    for (const QString &part : c.reportParts)
        EXPECT_TRUE(report.contains(part)) << "missing \"" << part.toStdString() << "\" in\n"
                                           << report.toStdString();
    // Checked for every case, though only the two cases quoting a password put one in the output.
    EXPECT_FALSE(report.contains("s3cret")) << report.toStdString();
    EXPECT_FALSE(report.contains("adm1n-pw")) << report.toStdString();
}

// The exit code and the step count are separate signals: "OneStepRefused" exits with 0 yet counts
// 1, while "NonZeroExitAfterAllAnswers" exits with 2, counts 0 and still has to report the code.
// In "EndedHalfWay" one of three steps is answered, so steps 2 and 3 count as failed.
INSTANTIATE_TEST_SUITE_P(
    Runs, ImConsoleTranscriptTest,
    ::testing::Values(
        TranscriptCase{"AllAnswered",
                       kGreeting + "prosody> | OK: User created\nprosody> | OK: User created\n"
                                   "prosody> | OK: Room created\nprosody> ",
                       "",
                       0,
                       0,
                       {}},
        TranscriptCase{"OneStepRefused",
                       kGreeting + "prosody> | OK: User created\nprosody> ! Error: User exists\n"
                                   "prosody> | OK: Room created\nprosody> ",
                       "",
                       0,
                       1,
                       {"step 2 of 3 (create account 201) failed: ! Error: User exists"}},
        // The console repeats a bit of a line it could not parse, which may be the password.
        TranscriptCase{"ErrorQuotingThePassword",
                       kGreeting + "prosody> ! Sorry, I couldn't understand that... near \"s3cret\"\n"
                                   "prosody> | OK\nprosody> | OK\nprosody> ",
                       "",
                       0,
                       1,
                       {"step 1 of 3 (create the administrator provisioner) failed", "***"}},
        // The provisioning account's password is a secret of its own, masked as well.
        TranscriptCase{"ErrorQuotingTheAdministratorsPassword",
                       kGreeting + "prosody> ! Sorry, I couldn't understand that... near \"adm1n-pw\"\n"
                                   "prosody> | OK\nprosody> | OK\nprosody> ",
                       "",
                       0,
                       1,
                       {"step 1 of 3 (create the administrator provisioner) failed", "***"}},
        TranscriptCase{"ConfigurationUnreadable",
                       "The config file is not readable by the 'prosody' user.\n"
                       "Error was a/prosody.cfg.lua: No such file or directory\n",
                       "",
                       1,
                       3,
                       {"steps 1 to 3 (from \"create the administrator provisioner\" on) got no answer",
                        "exit code 1", "No such file or directory"}},
        TranscriptCase{"EndedHalfWay",
                       kGreeting + "prosody> | OK: User created\nprosody> ",
                       "lua: connection lost",
                       1,
                       2,
                       {"steps 2 to 3 (from \"create account 201\" on)", "connection lost"}},
        TranscriptCase{"EndedAfterAnsweringTheLastButOne",
                       kGreeting + "prosody> | OK\nprosody> ! Error: Host not found\n",
                       "",
                       1,
                       2,
                       {"step 2 of 3 (create account 201) failed: ! Error: Host not found",
                        "step 3 of 3 (create room D11) got no answer", "exit code 1"}},
        TranscriptCase{"NonZeroExitAfterAllAnswers",
                       kGreeting + "prosody> | OK\nprosody> | OK\nprosody> | OK\nprosody> ",
                       "",
                       2,
                       0,
                       {"exit code 2"}}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
