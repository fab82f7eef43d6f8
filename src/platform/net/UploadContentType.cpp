#include "platform/net/UploadContentType.h"

#include <QFile>
#include <QMimeDatabase>
#include <QMimeType>

namespace platform {

namespace {
const QString kUnknownBytes = QStringLiteral("application/octet-stream");

// `sniffed` is what the bytes show. A name whose type is a kind of it (a .docx of a zip archive) says
// more; plain text is no such type, since any file of text would then be whatever its name claims.
QString namedType(const QMimeType &sniffed, const QString &fileName)
{
    if (!sniffed.isValid() || sniffed.isDefault())
        return kUnknownBytes;
    if (!fileName.isEmpty() && !sniffed.inherits(QStringLiteral("text/plain"))) {
        const QMimeType byName = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
        if (byName.isValid() && !byName.isDefault() && byName != sniffed && byName.inherits(sniffed.name()))
            return byName.name();
    }
    return sniffed.name();
}
} // namespace

QString UploadContentType::ofData(const QByteArray &bytes, const QString &fileName)
{
    return namedType(QMimeDatabase().mimeTypeForData(bytes), fileName);
}

QString UploadContentType::ofFile(const QString &path, const QString &fileName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return kUnknownBytes;
    return namedType(QMimeDatabase().mimeTypeForData(&file), fileName);
}

} // namespace platform
