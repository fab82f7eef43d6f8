#pragma once

#include <QByteArray>
#include <QString>

namespace platform::ui {
class Window;
}

// For runs of the executable driven from outside (its tests, scripts), named by the environment;
// nothing happens without these variables:
// - QINDRA_SIGN_IN=<phone number>: signs in as the sign-in screen does, with the password read from
//   the first line of standard input (never from the environment or the command line, which other
//   users of the machine can read);
// - QINDRA_CLOSE_WINDOW=<moment>: closes the app's window as its user would, "first-frame" right after
//   the first frame, "im-signed-in" once the instant-messaging client is signed in (its message
//   store open).
class QVScriptedRun
{
public:
    static constexpr const char *kSignInVariable = "QINDRA_SIGN_IN";
    static constexpr const char *kCloseVariable = "QINDRA_CLOSE_WINDOW";
    static constexpr const char *kAfterFirstFrame = "first-frame";
    static constexpr const char *kAfterImSignIn = "im-signed-in";

    QVScriptedRun() = delete;
    // Starts what the environment asks for in `window`, the app's launched window; false (with a
    // warning) for a moment it does not know or a sign-in without a password.
    static bool start(platform::ui::Window *window);

private:
    static bool signIn(platform::ui::Window *window, const QString &phone);
    static bool armClose(platform::ui::Window *window, const QByteArray &when);
};
