#pragma once

#include <optional>

#include <QString>
#include <QVariant>

namespace platform {

// Stores a tree of QVariant values (lists, maps, texts, numbers, booleans, bytes, dates) in a file.
// Writes are atomic: a reader sees the old file or the new one, never half of either. The file is
// the user's only (0600). A file that does not decode (cut short, foreign, corrupted, nested deeper
// than kMaxNesting, holding a kind of value the archive never writes) reads as none.
class KeyedArchive
{
public:
    // Lists and maps inside each other at most this deep. Deeper trees are neither written nor read:
    // reading them would recurse once per level, and a hostile file could exhaust the stack.
    static constexpr int kMaxNesting = 100;

    // What reading a file gave: a file that cannot be opened or read is not a corrupt one.
    struct ReadResult
    {
        enum class Status { Read, Missing, Unreadable, Corrupt };
        Status status = Status::Missing;
        QVariant value; // the tree, when Read
        QString error;  // why not, for a report
    };

    static bool archiveRootObject(const QVariant &rootObject, const QString &path);
    static std::optional<QVariant> unarchiveObjectWithFile(const QString &path);
    static ReadResult readFile(const QString &path);

    // Empty when the tree is nested deeper than kMaxNesting.
    static QByteArray archivedData(const QVariant &rootObject);
    static std::optional<QVariant> unarchiveObjectWithData(const QByteArray &data);
};

} // namespace platform
