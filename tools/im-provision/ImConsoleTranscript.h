#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "ImProvisioningPlan.h"

// What Prosody's administration console made of the provisioning steps, read from what it printed.
// Reading a command from standard input, the console prints its prompt "prosody> " and then the
// command's results, an error starting with "!". A step the console never answered (it ended first,
// or could not start at all, say because it could not read its configuration) failed as well: a run
// that stops early must not pass for one where nothing went wrong.
class ImConsoleTranscript
{
public:
    struct Outcome
    {
        int failedSteps = 0;
        // Lines for the person running the tool: each failed step by number and name with what the
        // console said, the steps that got no answer, and how the console ended. Empty when every
        // step went through.
        QStringList report;
    };

    // `output` and `errors` are the console's standard output and error, `exitCode` its exit code.
    // `secrets` (the passwords written into the commands) are masked wherever the console repeats them.
    static Outcome read(const QList<ImProvisioningPlan::Step> &steps, const QString &output,
                        const QString &errors, int exitCode, const QStringList &secrets);
};
