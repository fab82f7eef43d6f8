/*
 * Reads a JSON object of texts into a hash in the constructor and answers lookups from it; a
 * failed load leaves the hash empty, so that each lookup then gives back its key.
 */
#include "platform/foundation/StringTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcStrings, "qindra.strings")
constexpr qint64 kMaxTableBytes = 4 * 1024 * 1024;
} // namespace

const StringTable &StringTable::mainTable()
{
    static const StringTable table{QString::fromLatin1(kMainTablePath)};
    return table;
}

StringTable::StringTable(const QString &path)
{
    QFile file(path);
    // The size is tested before readAll(), so a larger file is never taken into memory; exactly
    // 4194304 bytes still pass.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTableBytes) {
        qCWarning(lcStrings) << "string table not readable:" << path;
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (!document.isObject()) {
        qCWarning(lcStrings) << "string table is not a JSON object:" << path << error.errorString();
        return;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // An entry that is a number, a list or an object is skipped without a warning here; its
        // key then counts as missing in text().
        if (it.value().isString())
            m_texts.insert(it.key(), it.value().toString());
    }
}

QString StringTable::text(const QString &key) const
{
    const auto it = m_texts.constFind(key);
    if (it != m_texts.constEnd())
        return *it;
    if (!m_reportedMissing.contains(key)) {
        m_reportedMissing.insert(key, true);
        qCWarning(lcStrings) << "no text for the key" << key;
    }
    return key;
}

} // namespace platform
