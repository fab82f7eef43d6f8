#pragma once

#include <optional>

#include <QString>

namespace platform {

// An error of the instant-messaging client: a code and a text for the console. The codes below are
// ours (those above 1000 are the ones the app tests for); a networked backend maps its service's
// codes onto them and may pass other codes through.
struct ImError
{
    enum Code {
        General = 1,
        NotRegistered = 2, // no application key registered yet
        InvalidUsername = 3,
        InvalidPassword = 4,
        AuthenticationFailed = 5, // unknown user or wrong password
        NotLoggedIn = 6,
        ServerNotReachable = 7,
        UserRemoved = 8,
        SendTimedOut = 9,   // the service never answered a send
        NotFound = 10,      // no such message, file or call
        StorageFailed = 11, // the device's store could not keep what came (its disk is full, say)
        MessageContainsForbiddenWords = 1014,
        CallInitFailed = 1035, // the call could not start
        ChatroomAlreadyJoined = 1041,
    };

    int code = General;
    QString description;
};

using ImErrorOpt = std::optional<ImError>;

} // namespace platform
