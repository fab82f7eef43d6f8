#pragma once

#include <memory>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "platform/foundation/SqlConnection.h"

namespace platform {

class SqlDriverLoader;

// One SQLite file opened through Qt SQL, in write-ahead-log mode, with its schema version kept in
// `PRAGMA user_version`. Each upgrade step runs in one transaction with the version it reaches, so a
// failed step leaves the file at the version before it. A file that SQLite finds damaged (not a
// database, corrupt pages, a failed integrity check) is renamed aside (its name plus ".corrupt"),
// reported and replaced by an empty one; it is never trusted and never crashes the app. A file that
// cannot be opened for any other reason (a disk I/O error, a full disk, a lock held elsewhere) may be
// whole: it is reported and left as it is, and the open fails until the cause is gone; opens of the
// same file that fail again are reported once (at debug level after the first), until one succeeds.
// Use it on the thread that opened it.
//
// Qt SQL is reached through the SQL plugin, loaded by the first file opened: a start that opens no
// store does not map it. Without the plugin (a warning has said why) no file opens, and none is set
// aside.
class SqliteDatabase
{
public:
    // The statements that bring the schema from the version before to `version`.
    struct Upgrade
    {
        int version = 0;
        QStringList statements;
    };

    static constexpr const char *kCorruptSuffix = ".corrupt";

    // `loader` finds the SQL plugin (by default the process's loader), for a test to name another file.
    explicit SqliteDatabase(SqlDriverLoader *loader = nullptr);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // Opens (or creates) `path` and runs the upgrades above its version, in the order of their
    // versions. False, with errorText(), when the file could not be opened even after setting a
    // broken one aside, when it cannot be opened now (and was left in place), or when an upgrade
    // failed.
    bool open(const QString &path, const QList<Upgrade> &upgrades);
    void close();

    bool isOpen() const;
    // A statement on the open file (null when none is open); it must be gone before close().
    std::unique_ptr<SqlQuery> query();
    // The sqlite3 library's handle of the open file (a `sqlite3 *`), for statements run on the library
    // itself over the same connection; null when none is open.
    void *sqliteHandle() const;
    QString path() const;
    int schemaVersion() const;
    QString errorText() const;
    // Where a broken file was moved by the last open; empty when none was.
    QString setAsidePath() const;

    // One statement with positional values; false (and errorText()) when it fails.
    bool exec(const QString &statement, const QVariantList &values = {});
    // The rows a statement answers; empty on failure.
    QList<QVariantList> rows(const QString &statement, const QVariantList &values = {});

private:
    // False with the reason when the file does not open; `damaged` when SQLite found it broken.
    bool openConnection(QString *reason, bool *damaged);
    void dropConnection();
    bool setAside(const QString &reason);
    bool runUpgrades(const QList<Upgrade> &upgrades);
    bool readVersion(int *version) const;
    // `statement` run with its values; null (and errorText()) when it failed.
    std::unique_ptr<SqlQuery> prepared(const QString &statement, const QVariantList &values);

    SqlDriverLoader *m_loader = nullptr;
    std::unique_ptr<SqlConnection> m_connection;
    QString m_path;
    QString m_errorText;
    QString m_setAsidePath;
    // The file that could not be opened now and was reported; empty once one opened.
    QString m_reportedUnopenable;
};

} // namespace platform
