#pragma once

#include <optional>

#include <QString>
#include <QVariant>

namespace platform {

// Stores a tree of QVariant values (lists, maps, texts, numbers, booleans, bytes) in a file.
// Writes are atomic: a reader sees the old file or the new one, never half of either. A file that
// does not decode (cut short, foreign, corrupted) reads as none.
class KeyedArchive
{
public:
    static bool archiveRootObject(const QVariant &rootObject, const QString &path);
    static std::optional<QVariant> unarchiveObjectWithFile(const QString &path);

    static QByteArray archivedData(const QVariant &rootObject);
    static std::optional<QVariant> unarchiveObjectWithData(const QByteArray &data);
};

} // namespace platform
