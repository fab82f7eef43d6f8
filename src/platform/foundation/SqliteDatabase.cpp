/*
 * Opens one SQLite file through the SQL plugin, checks it and brings its schema up to date before
 * other statements run on it. open() drives this: it connects and checks, moves a damaged file
 * away and connects once more, then runs the upgrade steps. The result code or the check's answer
 * decides between a damaged file and one that is only unavailable, and just the first may be
 * renamed. Later statements with values pass through prepared(), on which both exec() and rows()
 * rest.
 */
#include "platform/foundation/SqliteDatabase.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include "platform/foundation/SqlDriverLoader.h"

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcSqlite, "qindra.foundation.sqlite", QtInfoMsg)

// SQLite's primary result codes that say the file itself is damaged. Every other failure (an I/O
// error, a full disk, a lock another program holds, a file that cannot be opened) is about the disk
// or the moment, not the file.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// The low byte alone is compared, so extended codes count too: 267 is 11 + 256 and gives 11,
// damage; 522 is 10 + 512 and gives 10, no damage. The sign test rules out -1, which means that
// there is no code.
bool isDamage(int errorCode)
{
    const int code = errorCode & 0xff; // an extended code keeps the primary low
    return errorCode >= 0 && (code == kSqliteCorrupt || code == kSqliteNotADatabase);
}

// Runs one statement that answers one row; its first column, or an empty value on failure. A
// failure that shows the file damaged sets `damaged`.
bool queryValue(SqlConnection &connection, const QString &statement, QVariant *value, QString *error,
                bool *damaged = nullptr)
{
    // The statement lives only in this call, so no read is left open when the caller goes on to
    // close the connection or begin a transaction.
    const std::unique_ptr<SqlQuery> query = connection.query();
    if (!query->exec(statement)) {
        if (error)
            *error = query->errorText();
        if (damaged)
            *damaged = isDamage(query->errorCode());
        return false;
    }
    // `damaged` keeps the value the caller gave it here: an answer without a row does not get the
    // file renamed.
    if (!query->next()) {
        if (error)
            *error = QStringLiteral("no answer to %1").arg(statement);
        return false;
    }
    *value = query->value(0);
    return true;
}
} // namespace

// The loader is not owned: one passed in must outlive the last call of open().
SqliteDatabase::SqliteDatabase(SqlDriverLoader *loader)
    : m_loader(loader ? loader : &SqlDriverLoader::shared())
{
}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString &path, const QList<Upgrade> &upgrades)
{
    close();
    m_path = path;
    m_errorText.clear();
    // m_reportedUnopenable is not reset with the others, since it has to outlast a failed open for
    // the next one to know that the path was already reported.
    m_setAsidePath.clear();
    // Without the plugin nothing can tell whether the file is whole: it stays as it is.
    SqlDriver *driver = m_loader->driver();
    if (!driver) {
        m_errorText =
            QStringLiteral("%1 cannot be opened without Qt SQL: %2").arg(path, m_loader->errorString());
        return false;
    }
    m_connection = driver->createConnection();
    // SQLite creates a missing file but not its folder. The result is not looked at, as a folder
    // that could not be made shows itself in the failing open below.
    QDir().mkpath(QFileInfo(path).absolutePath());

    QString reason;
    bool damaged = false;
    if (!openConnection(&reason, &damaged)) {
        dropConnection();
        // With no file there, nothing can be set aside, and the reason is passed on as it is.
        if (!QFileInfo::exists(path)) {
            m_errorText = reason;
            return false;
        }
        if (!damaged) {
            // The file may be whole: setting it aside would lose it. It is opened again next time, and
            // an owner that tries again while the trouble lasts is not to fill the log with it.
            m_errorText = QStringLiteral("%1 cannot be opened now (%2); left as it is").arg(path, reason);
            // Three failing opens of one path in a row give one warning and two debug lines. Only
            // the last path is remembered, so a failure on another path in between makes the first
            // warn again.
            if (m_reportedUnopenable == path) {
                qCDebug(lcSqlite).noquote() << m_errorText;
            } else {
                qCWarning(lcSqlite).noquote() << m_errorText;
                m_reportedUnopenable = path;
            }
            return false;
        }
        // The connection was dropped above, so the file is closed when it is renamed. There is one
        // retry only. If setAside() fails, its own m_errorText stands; if the second open fails,
        // m_errorText is still empty and the new reason is taken.
        if (!setAside(reason) || !openConnection(&reason, &damaged)) {
            dropConnection();
            m_errorText = m_errorText.isEmpty() ? reason : m_errorText;
            return false;
        }
    }
    m_reportedUnopenable.clear();
    // A failed upgrade closes the file, so no caller works on a schema older than it expects.
    // Steps committed before the failure stay in the file.
    if (!runUpgrades(upgrades)) {
        dropConnection();
        return false;
    }
    return true;
}

void SqliteDatabase::close()
{
    dropConnection();
}

bool SqliteDatabase::openConnection(QString *reason, bool *damaged)
{
    *damaged = false;
    if (!m_connection->open(m_path)) {
        *reason = m_connection->errorText();
        *damaged = isDamage(m_connection->errorCode());
        return false;
    }
    // Opening is lazy: the first read shows whether the file is a database at all.
    QVariant check;
    // The check comes before the journal mode, because switching the mode can write to the file.
    // It reads through the database, so its time grows with the file's size.
    if (!queryValue(*m_connection, QStringLiteral("PRAGMA quick_check"), &check, reason, damaged))
        return false;
    if (check.toString() != QLatin1String("ok")) {
        *reason = QStringLiteral("integrity check: %1").arg(check.toString());
        *damaged = true;
        return false;
    }
    QVariant mode;
    if (!queryValue(*m_connection, QStringLiteral("PRAGMA journal_mode=WAL"), &mode, reason, damaged))
        return false;
    // SQLite answers with the mode in force rather than an error when it cannot switch, so
    // "delete" here means that the change did not happen. `damaged` stays false, and the file is
    // left in place.
    if (mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        *reason = QStringLiteral("journal mode stays %1").arg(mode.toString());
        return false;
    }
    return true;
}

void SqliteDatabase::dropConnection()
{
    // The object is kept after closing, so isOpen() asks the connection itself as well as testing
    // the pointer. It is null until an open has got the driver.
    if (m_connection)
        m_connection->close();
}

bool SqliteDatabase::setAside(const QString &reason)
{
    const QString aside = m_path + QLatin1String(kCorruptSuffix);
    // QFile::rename() does not replace an existing file, so the copy of an earlier damage has to
    // go first; one copy is kept at most.
    QFile::remove(aside);
    if (!QFile::rename(m_path, aside)) {
        m_errorText = QStringLiteral("%1 could not be opened (%2) nor set aside").arg(m_path, reason);
        qCWarning(lcSqlite).noquote() << m_errorText;
        return false;
    }
    // The log and index of the broken file belong to it and would spoil the new one.
    for (const char *suffix : {"-wal", "-shm"})
        QFile::remove(m_path + QLatin1String(suffix));
    m_setAsidePath = aside;
    qCWarning(lcSqlite).noquote()
        << QStringLiteral("%1 could not be opened (%2); set aside as %3").arg(m_path, reason, aside);
    return true;
}

bool SqliteDatabase::readVersion(int *version) const
{
    QVariant value;
    QString error;
    if (!isOpen() || !queryValue(*m_connection, QStringLiteral("PRAGMA user_version"), &value, &error))
        return false;
    *version = value.toInt();
    return true;
}

// With the file at version 2 and steps given as 4, 1, 3, the sorted order is 1, 3, 4: step 1 is
// skipped, then 3 and 4 each run in a transaction of their own. If 4 fails, the file stays at 3
// and the next open starts again with 4. A new file has version 0, so each step above 0 runs on
// it.
bool SqliteDatabase::runUpgrades(const QList<Upgrade> &upgrades)
{
    int version = 0;
    if (!readVersion(&version)) {
        m_errorText = QStringLiteral("%1: the schema version cannot be read").arg(m_path);
        return false;
    }
    QList<Upgrade> steps = upgrades;
    std::sort(steps.begin(), steps.end(),
              [](const Upgrade &a, const Upgrade &b) { return a.version < b.version; });
    SqlConnection &connection = *m_connection;
    for (const Upgrade &step : steps) {
        // `version` rises with each commit, so a second step with the same number is skipped as
        // well.
        if (step.version <= version)
            continue;
        if (!connection.transaction()) {
            m_errorText = connection.errorText();
            return false;
        }
        const std::unique_ptr<SqlQuery> query = connection.query();
        QStringList statements = step.statements;
        statements << QStringLiteral("PRAGMA user_version = %1").arg(step.version);
        for (const QString &statement : statements) {
            if (!query->exec(statement)) {
                m_errorText = QStringLiteral("%1: upgrade to version %2 failed: %3")
                                  .arg(m_path)
                                  .arg(step.version)
                                  .arg(query->errorText());
                query->finish();
                connection.rollback();
                qCWarning(lcSqlite).noquote() << m_errorText;
                return false;
            }
        }
        // An answer still open can stand in the way of the commit, so the statement lets go of it
        // first.
        query->finish();
        if (!connection.commit()) {
            m_errorText = connection.errorText();
            // A commit that fails can leave the transaction open in SQLite; the rollback ends it.
            connection.rollback();
            return false;
        }
        version = step.version;
    }
    return true;
}

bool SqliteDatabase::isOpen() const
{
    return m_connection && m_connection->isOpen();
}

std::unique_ptr<SqlQuery> SqliteDatabase::query()
{
    return isOpen() ? m_connection->query() : nullptr;
}

void *SqliteDatabase::sqliteHandle() const
{
    return isOpen() ? m_connection->sqliteHandle() : nullptr;
}

QString SqliteDatabase::path() const
{
    return m_path;
}

int SqliteDatabase::schemaVersion() const
{
    int version = 0;
    // 0 stands for a new file, for no open file and for a version that could not be read alike.
    return isOpen() && readVersion(&version) ? version : 0;
}

QString SqliteDatabase::errorText() const
{
    return m_errorText;
}

QString SqliteDatabase::setAsidePath() const
{
    return m_setAsidePath;
}

bool SqliteDatabase::exec(const QString &statement, const QVariantList &values)
{
    // The statement is destroyed as soon as it is compared, so rows it may answer are dropped and
    // no read stays open.
    return prepared(statement, values) != nullptr;
}

QList<QVariantList> SqliteDatabase::rows(const QString &statement, const QVariantList &values)
{
    QList<QVariantList> result;
    const std::unique_ptr<SqlQuery> query = prepared(statement, values);
    // An empty list can mean a failure or no rows. errorText() does not tell them apart by itself,
    // as only open() clears it and an older failure may still be there.
    if (!query)
        return result;
    while (query->next()) {
        QVariantList row;
        const int columns = query->columnCount();
        for (int column = 0; column < columns; ++column)
            row << query->value(column);
        result << row;
    }
    return result;
}

std::unique_ptr<SqlQuery> SqliteDatabase::prepared(const QString &statement, const QVariantList &values)
{
    std::unique_ptr<SqlQuery> query = this->query();
    if (!query) {
        m_errorText = QStringLiteral("no file is open");
        return nullptr;
    }
    if (!query->prepare(statement)) {
        m_errorText = query->errorText();
        return nullptr;
    }
    // Positions count from 0: with the values 7 and "a", 7 goes to the first placeholder and "a"
    // to the second.
    for (int position = 0; position < values.size(); ++position)
        query->bindValue(position, values[position]);
    if (!query->exec()) {
        m_errorText = query->errorText();
        return nullptr;
    }
    return query;
}

} // namespace platform
