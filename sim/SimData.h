#pragma once

#include <optional>

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

namespace sim {

// The server's data: a JSON document of named collections (lists of records with an integer
// "id") and single entries (such as "global"), loaded from a seed file and changed in memory only.
// Routes read and write it through these few operations, so a new resource needs no new loader.
class SimData
{
public:
    // The demo seed that ships inside the binary.
    static QString demoSeedPath();
    static std::optional<SimData> fromJson(const QByteArray &json, QString *error);
    static std::optional<SimData> fromFile(const QString &path, QString *error);

    // A top-level entry, for example "global" or "education".
    QJsonValue value(const QString &key) const;
    void setValue(const QString &key, const QJsonValue &value);

    QList<QJsonObject> records(const QString &collection) const;
    std::optional<QJsonObject> record(const QString &collection, qint64 id) const;
    // Records whose `field` equals `value` (numbers compare by value).
    QList<QJsonObject> recordsWhere(const QString &collection, const QString &field,
                                    const QJsonValue &value) const;
    // Appends a record, giving it the next free id when it has none; returns it as stored.
    QJsonObject insert(const QString &collection, QJsonObject record);
    // Replaces the record with the same id; false when there is none.
    bool update(const QString &collection, const QJsonObject &record);
    bool remove(const QString &collection, qint64 id);
    qint64 nextId(const QString &collection) const;

    // Whether `password` is the password of the account `username` (seeds keep salted hashes).
    bool checkPassword(const QString &username, const QString &password) const;
    // The salted hash a seed stores for a password: hex SHA-256 of salt followed by password.
    static QString passwordHash(const QString &salt, const QString &password);

private:
    QJsonObject m_root;
};

} // namespace sim
