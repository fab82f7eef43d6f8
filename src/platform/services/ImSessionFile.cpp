/*
 * Reads a user name from a small JSON file.
 */
#include "platform/services/ImSessionFile.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

QString ImSessionFile::rememberedUser(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxBytes)
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.read(kMaxBytes + 1));
    // Damaged JSON gives a null document, whose empty object yields an empty name.
    return document.object().value(QStringLiteral("username")).toString();
}

} // namespace platform
