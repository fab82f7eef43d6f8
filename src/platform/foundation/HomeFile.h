#pragma once

#include <optional>

#include <QString>

namespace platform {

// Files the app writes because of something it received (a peer's attachment, a server's download,
// a picture of a cache). Two rules keep what others send from choosing where bytes land: a name is
// made here from a digest of what identifies the thing, so no received text reaches the file
// system; and every such path is checked to resolve inside the app home before anything is written
// there.
class HomeFile
{
public:
    // A file name for `key`, whatever it holds: the SHA-256 of its UTF-8 as 64 lower-case hex digits,
    // followed by `suffix` (one of the caller's own, such as ".jpg").
    static QString digestName(const QString &key, const QString &suffix = QString());

    // `path`, absolute and clean, when it names a file strictly inside the app home: after its "."
    // and ".." steps, and with the symbolic links of the folders on its way that exist resolved. A
    // path that is the home itself, lies outside it, or is a symbolic link itself gives none.
    static std::optional<QString> insideHome(const QString &path);
};

} // namespace platform
