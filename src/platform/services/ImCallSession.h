#pragma once

#include <QString>

namespace platform {

// A voice or video call as the client reports it to its call listeners.
struct ImCallSession
{
    enum Type { Voice = 0, Video = 1 };
    enum Status {
        Disconnected = 0, // ended, or never reached the other side
        Ringing = 1,      // the other side is being called
        Answering = 2,
        Pausing = 3,
        Connecting = 4,
        IncomingWaiting = 5, // a call reached this device and waits to be answered
        Connected = 6,       // answered: voice (and video) flow
    };
    enum ConnectionType { NoConnection = 0, Direct = 1, Relayed = 2 };
    // Why a call ended, as given to endCall() and reported with the ended state. The numbers are what
    // the call screens read: 0 a failure or none given, 1 unanswered when the caller's time-out ran
    // out, 3 hang-up or cancel, 4 rejected, 5 busy.
    enum EndReason {
        NoReason = 0,
        NoResponse = 1,
        Offline = 2,
        Hangup = 3,
        Reject = 4,
        Busy = 5,
        Failure = 6
    };

    QString sessionId;
    QString sessionChatter; // the other party's user name
    int type = Voice;
    int status = Disconnected;
    int connectionType = NoConnection;
};

} // namespace platform
