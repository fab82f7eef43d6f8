#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// The content type an upload names for the bytes it sends, read from the bytes themselves: a picture
// picked from the library may be a PNG, a GIF or a JPEG whatever its name or its kind says, and a
// server that serves the file on with the named type would hand out a PNG as "image/jpeg". The file
// name only narrows a type the bytes show (a spreadsheet is a zip archive by its bytes); bytes of no
// known kind are "application/octet-stream", whatever the name claims.
class UploadContentType
{
public:
    UploadContentType() = delete;

    static QString ofData(const QByteArray &bytes, const QString &fileName = QString());
    // The bytes at the start of the file at `path`; "application/octet-stream" when it cannot be read.
    static QString ofFile(const QString &path, const QString &fileName = QString());
};

} // namespace platform
