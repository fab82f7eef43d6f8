#pragma once

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "platform/net/LoopbackGuard.h"
#include "support/Pump.h"

namespace test {

// How a run of the executable `qindra` ended.
struct QindraRun
{
    bool ended = false; // on its own, within the limit (otherwise it was killed)
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString errorOutput;
};

// The child runs under the tests' loopback guard too (it inherits the setting), but its warnings reach
// only its error output: a refusal there fails the test as one in this process would.
inline void expectStayedOnLoopback(const QString &errorOutput)
{
    EXPECT_FALSE(errorOutput.contains(QLatin1String(platform::LoopbackGuard::kRefusal)))
        << "the app reached for a host beyond loopback:\n"
        << errorOutput.toStdString();
}

// Runs the executable `qindra` with `arguments`, headless, with `input` on its standard input, and
// waits for it to end while this process keeps answering (the in-process simulated server serves the
// child's requests meanwhile). A run still going after `limitMSecs` is killed and reported as not ended.
inline QindraRun runQindra(const QStringList &arguments, const QMap<QString, QString> &environment,
                           int limitMSecs = 60'000, const QByteArray &input = {})
{
    QProcess child;
    QProcessEnvironment settings = QProcessEnvironment::systemEnvironment();
    settings.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        settings.insert(it.key(), it.value());
    child.setProcessEnvironment(settings);
    child.start(QStringLiteral(QINDRA_EXECUTABLE), arguments);
    QindraRun run;
    if (!child.waitForStarted(10'000)) {
        run.errorOutput = child.errorString();
        return run;
    }
    child.write(input);
    child.closeWriteChannel();
    run.ended = support::pumpUntil([&] { return child.state() == QProcess::NotRunning; }, limitMSecs);
    if (!run.ended) {
        child.kill();
        child.waitForFinished(10'000);
    }
    run.exitStatus = child.exitStatus();
    run.exitCode = child.exitCode();
    run.errorOutput = QString::fromUtf8(child.readAllStandardError());
    expectStayedOnLoopback(run.errorOutput);
    return run;
}

} // namespace test
