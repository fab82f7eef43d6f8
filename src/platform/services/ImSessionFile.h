#pragma once

#include <QString>
#include <QtGlobal>

namespace platform {

// The session an instant-messaging client remembers for the automatic sign-in of the next start: a
// small JSON object in the app home, {"username": "..."}, written by the client at sign-in. It is read
// at start, before anything is shown, so a file that is damaged, of another kind or far larger than a
// user name needs is no session at all.
class ImSessionFile
{
public:
    ImSessionFile() = delete;

    static constexpr qint64 kMaxBytes = 4096;

    // The user the file at `path` names; empty when there is no such file, it is larger than
    // kMaxBytes, or it holds no JSON object with a text "username".
    static QString rememberedUser(const QString &path);
};

} // namespace platform
