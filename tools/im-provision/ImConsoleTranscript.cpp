#include "ImConsoleTranscript.h"

namespace {
const QString kPrompt = QStringLiteral("prosody> ");

QString masked(QString text, const QStringList &secrets)
{
    for (const QString &secret : secrets) {
        if (secret.isEmpty())
            continue;
        text.replace(ImProvisioningPlan::luaString(secret), QStringLiteral("***"));
        text.replace(secret, QStringLiteral("***"));
    }
    return text;
}

// The lines of a step's answer that report an error, as one line.
QString errorsOf(const QString &answer)
{
    QStringList errors;
    for (const QString &line : answer.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1Char('!')))
            errors << line.trimmed();
    }
    return errors.join(QLatin1String(" / "));
}
} // namespace

ImConsoleTranscript::Outcome ImConsoleTranscript::read(const QList<ImProvisioningPlan::Step> &steps,
                                                       const QString &output, const QString &errors,
                                                       int exitCode, const QStringList &secrets)
{
    Outcome outcome;
    const qsizetype total = steps.size();
    // Piece 0 is the greeting; piece i + 1 is what followed the prompt for step i. A step was answered
    // when the console printed something for it or went on to its next prompt (the prompt after the
    // last step waits for the end of the input).
    const QStringList pieces = output.split(kPrompt);
    const auto wasAnswered = [&pieces](qsizetype i) {
        return i + 2 < pieces.size() || (i + 1 < pieces.size() && !pieces.at(i + 1).trimmed().isEmpty());
    };
    qsizetype answered = 0;
    for (qsizetype i = 0; i < total && wasAnswered(i); ++i) {
        ++answered;
        const QString error = errorsOf(pieces.at(i + 1));
        if (error.isEmpty())
            continue;
        ++outcome.failedSteps;
        outcome.report << QStringLiteral("step %1 of %2 (%3) failed: %4")
                              .arg(i + 1)
                              .arg(total)
                              .arg(steps.at(i).name, masked(error, secrets));
    }
    if (answered < total) {
        outcome.failedSteps += int(total - answered);
        outcome.report << (answered + 1 == total
                               ? QStringLiteral("step %1 of %2 (%3) got no answer from the console")
                               : QStringLiteral(
                                     "steps %1 to %2 (from \"%3\" on) got no answer from the console"))
                              .arg(answered + 1)
                              .arg(total)
                              .arg(steps.at(answered).name);
    }
    if (exitCode != 0 || answered < total) {
        // Without a single prompt, what it printed is its reason for not starting.
        QString said = (errors + QLatin1Char('\n') + (pieces.size() == 1 ? output : QString())).trimmed();
        said.replace(QLatin1Char('\n'), QLatin1String(" / "));
        outcome.report << QStringLiteral("the console ended with exit code %1%2")
                              .arg(exitCode)
                              .arg(said.isEmpty() ? QString()
                                                  : QStringLiteral(", saying: ") + masked(said, secrets));
    }
    return outcome;
}
