#pragma once

#include <QString>

namespace platform {

// A voice or video call as the client reports it to its call listeners.
struct ImCallSession
{
    enum Type { Voice = 0, Video = 1 };
    enum Status {
        Disconnected = 0, // ended, or never reached the other side
        Ringing = 1,
        Answering = 2,
        Pausing = 3,
        Connecting = 4,
        Connected = 5, // the call reached this device and waits to be answered
        Accepted = 6,  // answered: voice (and video) flow
    };

    QString sessionId;
    QString sessionChatter; // the other party's user name
    int type = Voice;
    int status = Disconnected;
};

} // namespace platform
