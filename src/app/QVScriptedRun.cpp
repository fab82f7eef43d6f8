/*
 * Carries out an unattended run from two environment variables: start() begins the sign-in first
 * and arms the closing of the window second, and a false from either step is its answer. Both
 * steps only set work going, so a sign-in the server refuses shows up later as a warning in the
 * log and does not change that answer.
 */
#include "app/QVScriptedRun.h"

#include <cstdio>
#include <memory>

#include <QFile>
#include <QLoggingCategory>
#include <QPointer>
#include <QTimer>

#include "core/account/QVLoginTool.h"
#include "platform/services/ImClient.h"
#include "platform/ui/FirstFrame.h"
#include "platform/ui/Window.h"

namespace {
Q_LOGGING_CATEGORY(lcScriptedRun, "qindra.app.scriptedrun", QtInfoMsg)

constexpr int kSignInCheckMSecs = 100;
// An upper bound on what one read takes from standard input, so input without a line break cannot
// grow the buffer.
constexpr qint64 kLongestPasswordLine = 1024;

// Keeps the sign-in engine while it runs; a child of the window, so it goes with the app's screens.
class SignInHolder : public QObject
{
public:
    using QObject::QObject;
    // Holds a reference for as long as the sign-in runs, since signIn() returns before it ends.
    std::shared_ptr<QVLoginTool> tool;
};
} // namespace

bool QVScriptedRun::start(platform::ui::Window *window)
{
    if (!window)
        return true;
    const QString phone = qEnvironmentVariable(kSignInVariable);
    if (!phone.isEmpty() && !signIn(window, phone))
        return false;
    const QByteArray when = qgetenv(kCloseVariable);
    return when.isEmpty() || armClose(window, when);
}

bool QVScriptedRun::signIn(platform::ui::Window *window, const QString &phone)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly)) {
        qCWarning(lcScriptedRun, "%s: standard input cannot be read", kSignInVariable);
        return false;
    }
    // Trimming takes off the line ending, and with it blanks at either end.
    const QString password = QString::fromUtf8(input.readLine(kLongestPasswordLine)).trimmed();
    if (password.isEmpty()) {
        qCWarning(lcScriptedRun, "%s: no password on the first line of standard input", kSignInVariable);
        return false;
    }
    auto *holder = new SignInHolder(window);
    holder->tool = QVLoginTool::initShowHUD(false, false);
    const QPointer<SignInHolder> running(holder);
    holder->tool->preLoginWithUserName(
        phone, password,
        [running](bool success, const QString &message) {
            if (!success)
                qCWarning(lcScriptedRun).noquote() << "the sign-in failed:" << message;
            // The holder may already have gone with the window. deleteLater() lets this callback
            // return before the holder drops its reference to the engine that is calling it.
            if (running)
                running->deleteLater();
        },
        QVLoginTool::RememberLogin::OnSuccess);
    return true;
}

bool QVScriptedRun::armClose(platform::ui::Window *window, const QByteArray &when)
{
    const QPointer<platform::ui::Window> target(window);
    if (when == kAfterFirstFrame) {
        platform::ui::afterFirstFrame(window, [target] {
            if (target)
                target->close();
        });
        return true;
    }
    if (when == kAfterImSignIn) {
        // The client tells its sign-in to listeners the app's glue manages; asking it is simpler.
        auto *check = new QTimer(window);
        check->setInterval(kSignInCheckMSecs);
        QObject::connect(check, &QTimer::timeout, window, [target, check] {
            if (!target || !platform::ImClient::instance().isLoggedIn())
                return;
            // Stopped before closing, so that a later tick does not close the window again.
            check->stop();
            target->close();
        });
        check->start();
        return true;
    }
    qCWarning(lcScriptedRun).noquote() << kCloseVariable << "names no moment the app knows:" << when;
    return false;
}
