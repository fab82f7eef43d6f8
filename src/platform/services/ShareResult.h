#pragma once

#include <QString>

namespace platform {

// How a share ended. The texts are for the console; the app words its own messages by `error`.
struct ShareResult
{
    enum Error {
        None = 0,
        UnknownConnector, // no connector registered under that name
        NotInstalled,     // the target app is not on this device
        NothingToShare,   // the content holds nothing the connector can carry
        NoClipboard,      // no clipboard in this process
        CannotOpen,       // the link could not be opened
    };

    Error error = None;
    QString errorText;

    bool isSuccess() const { return error == None; }
    static ShareResult success() { return {}; }
    static ShareResult failure(Error error, const QString &text) { return {error, text}; }
};

} // namespace platform
