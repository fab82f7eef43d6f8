/*
 * Holds one JSON object in memory and serves its lists as records found by id or by field. Loading
 * runs from file to parser to a check of the lists' shape, and gives nothing when a step fails.
 * Reads hand out copies, while a change copies the list, edits the copy and stores it back under
 * its key. Lookups by id walk from the front, so the first of two records with one id wins. The
 * password check uses the same field lookup on the accounts.
 */
#include "SimData.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// The seed lives in a static library, whose resources the linker drops unless something asks for
// them by name.
static void initSeedResource()
{
    // The macro declares a function at the place of use, so it must be called outside every
    // namespace; within sim the linker would look for the wrong symbol.
    Q_INIT_RESOURCE(seed);
}

namespace sim {

namespace {
bool sameValue(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() == b.toDouble();
    return a == b;
}
} // namespace

QString SimData::demoSeedPath()
{
    // The static's initialiser runs once, on the first call, and registers the resource before the
    // path that needs it is handed out.
    static const bool initialised = (initSeedResource(), true);
    Q_UNUSED(initialised);
    return QStringLiteral(":/sim/demo.json");
}

std::optional<SimData> SimData::fromJson(const QByteArray &json, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        if (error)
            *error = parseError.error != QJsonParseError::NoError
                         ? QStringLiteral("seed is not valid JSON: %1 at offset %2")
                               .arg(parseError.errorString())
                               .arg(parseError.offset)
                         : QStringLiteral("seed is not a JSON object");
        return std::nullopt;
    }
    SimData data;
    data.m_root = document.object();
    // Only lists are checked: single entries such as an object or a number pass, and so does an
    // empty list. One non-object in a list rejects the whole seed.
    for (auto it = data.m_root.constBegin(); it != data.m_root.constEnd(); ++it) {
        if (!it.value().isArray())
            continue;
        for (const QJsonValue &entry : it.value().toArray()) {
            if (!entry.isObject()) {
                if (error)
                    *error =
                        QStringLiteral("seed list \"%1\" holds something other than records").arg(it.key());
                return std::nullopt;
            }
        }
    }
    return data;
}

std::optional<SimData> SimData::fromFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read seed %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // An unreadable file is reported above with its path; errors in its content come from
    // fromJson().
    return fromJson(file.readAll(), error);
}

QJsonValue SimData::value(const QString &key) const
{
    return m_root.value(key);
}

void SimData::setValue(const QString &key, const QJsonValue &value)
{
    m_root.insert(key, value);
}

QList<QJsonObject> SimData::records(const QString &collection) const
{
    QList<QJsonObject> found;
    // A missing key, or one that holds no list, turns into an empty array, so the result is empty
    // rather than an error.
    for (const QJsonValue &entry : m_root.value(collection).toArray())
        found.append(entry.toObject());
    return found;
}

std::optional<QJsonObject> SimData::record(const QString &collection, qint64 id) const
{
    // An entry without an integer id reads as -1, so real ids must not be negative.
    for (const QJsonValue &entry : m_root.value(collection).toArray())
        if (entry.toObject().value(QStringLiteral("id")).toInteger(-1) == id)
            return entry.toObject();
    return std::nullopt;
}

QList<QJsonObject> SimData::recordsWhere(const QString &collection, const QString &field,
                                         const QJsonValue &value) const
{
    QList<QJsonObject> found;
    for (const QJsonValue &entry : m_root.value(collection).toArray())
        if (sameValue(entry.toObject().value(field), value))
            found.append(entry.toObject());
    return found;
}

QJsonObject SimData::insert(const QString &collection, QJsonObject record)
{
    // An id the caller supplies is kept without a check for duplicates; keeping ids unique is then
    // up to the caller.
    if (!record.contains(QStringLiteral("id")))
        record.insert(QStringLiteral("id"), nextId(collection));
    QJsonArray list = m_root.value(collection).toArray();
    list.append(record);
    // The array is a copy of the stored one, so the append takes effect only once it is put back.
    // For an unknown collection this creates it.
    m_root.insert(collection, list);
    return record;
}

bool SimData::update(const QString &collection, const QJsonObject &record)
{
    const qint64 id = record.value(QStringLiteral("id")).toInteger(-1);
    QJsonArray list = m_root.value(collection).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).toObject().value(QStringLiteral("id")).toInteger(-1) == id) {
            // The record is replaced whole, not merged: fields absent from the new one are gone.
            // Its place in the list stays the same.
            list.replace(i, record);
            m_root.insert(collection, list);
            return true;
        }
    }
    return false;
}

bool SimData::remove(const QString &collection, qint64 id)
{
    QJsonArray list = m_root.value(collection).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).toObject().value(QStringLiteral("id")).toInteger(-1) == id) {
            list.removeAt(i);
            m_root.insert(collection, list);
            return true;
        }
    }
    return false;
}

// One more than the highest id: 4 and 9 give 10, and an empty collection gives 1. Gaps are not
// filled, but once the record with the highest id is removed, its number is given out again.
qint64 SimData::nextId(const QString &collection) const
{
    qint64 highest = 0;
    for (const QJsonValue &entry : m_root.value(collection).toArray())
        highest = qMax(highest, entry.toObject().value(QStringLiteral("id")).toInteger());
    return highest + 1;
}

bool SimData::checkPassword(const QString &username, const QString &password) const
{
    if (username.isEmpty())
        return false;
    // Each path through the body returns, so the first account with this name decides. One without
    // a stored hash fails on the size comparison, since a SHA-256 in hex has 64 characters.
    for (const QJsonObject &account :
         recordsWhere(QStringLiteral("accounts"), QStringLiteral("username"), username)) {
        const QString salt = account.value(QStringLiteral("salt")).toString();
        const QByteArray stored = account.value(QStringLiteral("passwordSha256")).toString().toLatin1();
        const QByteArray given = passwordHash(salt, password).toLatin1();
        // Compare every byte so the time taken does not tell how much of a guess was right.
        if (stored.size() != given.size())
            return false;
        char difference = 0;
        // XOR leaves a set bit wherever two bytes differ and OR collects them, so the result is 0
        // only if all bytes match. The comparison is exact: toHex() writes lower case, and a
        // seed's hash has to as well.
        for (qsizetype i = 0; i < stored.size(); ++i)
            difference |= char(stored.at(i) ^ given.at(i));
        return difference == 0;
    }
    return false;
}

QString SimData::passwordHash(const QString &salt, const QString &password)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + password).toUtf8(), QCryptographicHash::Sha256).toHex());
}

} // namespace sim
