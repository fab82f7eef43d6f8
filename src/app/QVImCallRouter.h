#pragma once

#include <functional>

#include <QString>
#include <QVariant>

#include "app/QVApplicationActiveState.h"
#include "platform/services/ImCallSession.h"
#include "platform/services/ImError.h"

namespace platform {
class ImCallListener;
}
namespace platform::ui {
class ViewController;
}

// The application delegate's part in calls. It starts the outgoing calls other screens ask for
// ("callOutWithChatter"), opens the call screen for an incoming call or ends that call (reason 3, no
// alert) when it cannot be taken, and gives the call events back to the delegate when the call screen
// closes. While a call screen is open only the screen hears the call engine. Main thread.
//
// The microphone check answers the permission actually granted: an undecided one is asked first and
// the call goes on, or not, with the answer; a refusal shows the microphone alert and never lets a
// call start.
class QVImCallRouter
{
public:
    using RootScreen = std::function<platform::ui::ViewController *()>;

    // `listener` is the delegate as the call engine's listener; `root` the window's root screen, on
    // which the call screen is presented.
    QVImCallRouter(platform::ImCallListener *listener, RootScreen root);
    ~QVImCallRouter();
    QVImCallRouter(const QVImCallRouter &) = delete;
    QVImCallRouter &operator=(const QVImCallRouter &) = delete;

    // At launch: a picker left up by a crash cannot refuse later calls.
    static void resetPickerFlag();

    // Whether a call may go ahead: `answer` hears it, at once when decided, else once the user has
    // answered (on the main thread). A machine without a microphone may call without sound; a refused
    // microphone has shown its alert.
    static void canRecord(std::function<void(bool granted)> answer);

    // "callOutWithChatter": {"chatter": IM user name, "type": 0 voice or 1 video}; anything else is
    // ignored.
    void callOutWithChatter(const QVariant &object);
    // The engine's report to the delegate: only a call waiting to be answered is acted on.
    void callSessionStatusChanged(const platform::ImCallSession &session, int reason,
                                  const platform::ImErrorOpt &error);
    // "callControllerClose": the delegate hears the call engine again, once.
    void callControllerClose();

private:
    void present(const platform::ImCallSession &session, bool isIncoming);
    void refuseIncoming(const QString &sessionId);

    platform::ImCallListener *m_listener;
    RootScreen m_root;
    QVApplicationActiveState m_state;
    // The incoming call whose microphone answer is awaited; empty when none.
    QString m_waitingSessionId;
};
