#pragma once

#include <optional>

#include <QString>

namespace platform {

// An error of the instant-messaging client: a code and a text for the console. The codes below are
// ours; a networked backend maps its service's codes onto them and may pass other codes through.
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
    };

    int code = General;
    QString description;
};

using ImErrorOpt = std::optional<ImError>;

} // namespace platform
