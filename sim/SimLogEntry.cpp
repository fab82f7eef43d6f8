/*
 * Bounds what a logged request keeps in memory and turns it into a line of JSON with secret values
 * masked. Shedding drops part contents and form values once they pass their limits but keeps names
 * and sizes, so a line written later still tells what arrived. Masking happens only as the line is
 * built; the entry itself holds the plain values.
 */
#include "SimLogEntry.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sim {

namespace {
// QString stores UTF-16, two bytes a unit: the pair "a" and "bc" counts as 6 bytes.
qsizetype fieldBytes(const SimFields &fields)
{
    qsizetype bytes = 0;
    for (const auto &[name, value] : fields)
        bytes += (name.size() + value.size()) * qsizetype(sizeof(QChar));
    return bytes;
}

// Pairs go into an array of arrays, not an object, so repeated names and their order survive.
QJsonArray redactedPairs(const SimFields &fields)
{
    QJsonArray pairs;
    for (const auto &[name, value] : fields)
        pairs.append(QJsonArray{name, SimLogEntry::isSecretName(name) ? QStringLiteral("***") : value});
    return pairs;
}
} // namespace

void SimLogEntry::shed()
{
    if (partBytes() > kMaxKeptPartBytes)
        dropPartBytes();
    // Text parts are form fields too: their values go with the form's.
    if (fieldBytes(form) > kMaxKeptFormBytes) {
        for (auto &field : form)
            field.second.clear();
        formCut = true;
    }
}

void SimLogEntry::dropPartBytes()
{
    for (SimPart &part : parts) {
        // The size must be saved before the data is cleared. Taking the larger value makes a
        // second call harmless: a part of 100 bytes still says 100 when its data is already empty.
        part.size = qMax(part.size, qint64(part.data.size()));
        part.data = QByteArray();
    }
}

qsizetype SimLogEntry::partBytes() const
{
    qsizetype bytes = 0;
    for (const SimPart &part : parts)
        bytes += part.data.size();
    return bytes;
}

// An estimate from the lengths of the contents; the containers' own overhead is left out.
qsizetype SimLogEntry::heldBytes() const
{
    qsizetype bytes = sizeof(SimLogEntry) + partBytes() + fieldBytes(query) + fieldBytes(form) +
                      fieldBytes(cookies) + (method.size() + path.size()) * qsizetype(sizeof(QChar)) +
                      range.size() + ifRange.size();
    for (const SimPart &part : parts)
        bytes +=
            qsizetype(sizeof(SimPart)) +
            (part.name.size() + part.fileName.size() + part.contentType.size()) * qsizetype(sizeof(QChar));
    for (auto it = args.cbegin(); it != args.cend(); ++it)
        bytes += (it.key().size() + it.value().size()) * qsizetype(sizeof(QChar));
    return bytes;
}

QStringList SimLogEntry::cookieNames() const
{
    QStringList names;
    for (const auto &pair : cookies)
        names.append(pair.first);
    return names;
}

// Case does not matter. "code" counts only at the end, so "smsCode" is masked and "codeType" is
// not, while "password" and "token" count anywhere in the name.
bool SimLogEntry::isSecretName(const QString &name)
{
    const QString lower = name.toLower();
    return lower.contains(QLatin1String("password")) || lower == QLatin1String("rsessionid") ||
           lower.endsWith(QLatin1String("code")) || lower.contains(QLatin1String("token"));
}

QByteArray SimLogEntry::toJsonLine(qsizetype maxBytes) const
{
    QJsonArray partList;
    for (const SimPart &part : parts) {
        const qint64 size = qMax(part.size, qint64(part.data.size()));
        QJsonObject entry{{QStringLiteral("name"), part.name},
                          {QStringLiteral("contentType"), part.contentType},
                          {QStringLiteral("size"), size}};
        if (part.isFile()) {
            entry.insert(QStringLiteral("fileName"), part.fileName);
        }
        // The hash is written only while all the bytes are still held; after dropPartBytes() a
        // non-empty file has no data left, and hashing that would describe the wrong content.
        if (part.isFile() && part.data.size() == size) {
            // What arrived, comparable with the file the app sent without keeping its bytes.
            entry.insert(
                QStringLiteral("md5"),
                QString::fromLatin1(QCryptographicHash::hash(part.data, QCryptographicHash::Md5).toHex()));
        }
        partList.append(entry);
    }
    const QJsonObject line{
        {QStringLiteral("method"), method},
        {QStringLiteral("path"), path},
        {QStringLiteral("query"), redactedPairs(query)},
        {QStringLiteral("form"), redactedPairs(form)},
        {QStringLiteral("cookies"), QJsonArray::fromStringList(cookieNames())},
        {QStringLiteral("parts"), partList},
        {QStringLiteral("status"), status},
    };
    // Compact output has no line breaks, which keeps an entry on one line. A negative maxBytes
    // means no limit, and a line of exactly maxBytes still fits.
    const QByteArray full = QJsonDocument(line).toJson(QJsonDocument::Compact);
    if (maxBytes < 0 || full.size() <= maxBytes)
        return full;
    // The short form stays well inside any sensible limit: the path is cut to 256 characters.
    const QJsonObject shortLine{
        {QStringLiteral("method"), method.left(16)},
        {QStringLiteral("path"), path.left(256)},
        {QStringLiteral("status"), status},
        {QStringLiteral("truncated"), true},
        {QStringLiteral("bytes"), qint64(full.size())},
    };
    return QJsonDocument(shortLine).toJson(QJsonDocument::Compact);
}

} // namespace sim
