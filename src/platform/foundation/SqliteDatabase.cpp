#include "platform/foundation/SqliteDatabase.h"

#include <algorithm>

#include <QAtomicInteger>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcSqlite, "qindra.foundation.sqlite", QtInfoMsg)

QString nextConnectionName()
{
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("qindra-sqlite-%1").arg(++counter);
}

// SQLite's primary result codes that say the file itself is damaged. Every other failure (an I/O
// error, a full disk, a lock another program holds, a file that cannot be opened) is about the disk
// or the moment, not the file.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

bool isDamage(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff; // an extended code keeps the primary low
    return ok && (code == kSqliteCorrupt || code == kSqliteNotADatabase);
}

// Runs one statement that answers one row; its first column, or an empty value on failure. A
// failure that shows the file damaged sets `damaged`.
bool queryValue(const QSqlDatabase &database, const QString &statement, QVariant *value, QString *error,
                bool *damaged = nullptr)
{
    QSqlQuery query(database);
    if (!query.exec(statement)) {
        if (error)
            *error = query.lastError().text();
        if (damaged)
            *damaged = isDamage(query.lastError());
        return false;
    }
    if (!query.next()) {
        if (error)
            *error = QStringLiteral("no answer to %1").arg(statement);
        return false;
    }
    *value = query.value(0);
    return true;
}
} // namespace

SqliteDatabase::SqliteDatabase() : m_connectionName(nextConnectionName()) {}

SqliteDatabase::~SqliteDatabase()
{
    close();
}

bool SqliteDatabase::open(const QString &path, const QList<Upgrade> &upgrades)
{
    close();
    m_path = path;
    m_errorText.clear();
    m_setAsidePath.clear();
    QDir().mkpath(QFileInfo(path).absolutePath());

    QString reason;
    bool damaged = false;
    if (!openConnection(&reason, &damaged)) {
        dropConnection();
        if (!QFileInfo::exists(path)) {
            m_errorText = reason;
            return false;
        }
        if (!damaged) {
            // The file may be whole: setting it aside would lose it. It is opened again next time.
            m_errorText = QStringLiteral("%1 cannot be opened now (%2); left as it is").arg(path, reason);
            qCWarning(lcSqlite).noquote() << m_errorText;
            return false;
        }
        if (!setAside(reason) || !openConnection(&reason, &damaged)) {
            dropConnection();
            m_errorText = m_errorText.isEmpty() ? reason : m_errorText;
            return false;
        }
    }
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
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    database.setDatabaseName(m_path);
    if (!database.open()) {
        *reason = database.lastError().text();
        *damaged = isDamage(database.lastError());
        return false;
    }
    // Opening is lazy: the first read shows whether the file is a database at all.
    QVariant check;
    if (!queryValue(database, QStringLiteral("PRAGMA quick_check"), &check, reason, damaged))
        return false;
    if (check.toString() != QLatin1String("ok")) {
        *reason = QStringLiteral("integrity check: %1").arg(check.toString());
        *damaged = true;
        return false;
    }
    QVariant mode;
    if (!queryValue(database, QStringLiteral("PRAGMA journal_mode=WAL"), &mode, reason, damaged))
        return false;
    if (mode.toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
        *reason = QStringLiteral("journal mode stays %1").arg(mode.toString());
        return false;
    }
    return true;
}

void SqliteDatabase::dropConnection()
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    {
        QSqlDatabase database = QSqlDatabase::database(m_connectionName, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool SqliteDatabase::setAside(const QString &reason)
{
    const QString aside = m_path + QLatin1String(kCorruptSuffix);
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
    if (!queryValue(database(), QStringLiteral("PRAGMA user_version"), &value, &error))
        return false;
    *version = value.toInt();
    return true;
}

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
    QSqlDatabase connection = database();
    for (const Upgrade &step : steps) {
        if (step.version <= version)
            continue;
        if (!connection.transaction()) {
            m_errorText = connection.lastError().text();
            return false;
        }
        QSqlQuery query(connection);
        QStringList statements = step.statements;
        statements << QStringLiteral("PRAGMA user_version = %1").arg(step.version);
        for (const QString &statement : statements) {
            if (!query.exec(statement)) {
                m_errorText = QStringLiteral("%1: upgrade to version %2 failed: %3")
                                  .arg(m_path)
                                  .arg(step.version)
                                  .arg(query.lastError().text());
                query.finish();
                connection.rollback();
                qCWarning(lcSqlite).noquote() << m_errorText;
                return false;
            }
        }
        query.finish();
        if (!connection.commit()) {
            m_errorText = connection.lastError().text();
            connection.rollback();
            return false;
        }
        version = step.version;
    }
    return true;
}

bool SqliteDatabase::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && database().isOpen();
}

QSqlDatabase SqliteDatabase::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

QString SqliteDatabase::path() const
{
    return m_path;
}

int SqliteDatabase::schemaVersion() const
{
    int version = 0;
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
    QSqlQuery query(database());
    if (!query.prepare(statement)) {
        m_errorText = query.lastError().text();
        return false;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        m_errorText = query.lastError().text();
        return false;
    }
    return true;
}

QList<QVariantList> SqliteDatabase::rows(const QString &statement, const QVariantList &values)
{
    QList<QVariantList> result;
    QSqlQuery query(database());
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        m_errorText = query.lastError().text();
        return result;
    }
    for (const QVariant &value : values)
        query.addBindValue(value);
    if (!query.exec()) {
        m_errorText = query.lastError().text();
        return result;
    }
    while (query.next()) {
        QVariantList row;
        const int columns = query.record().count();
        for (int column = 0; column < columns; ++column)
            row << query.value(column);
        result << row;
    }
    return result;
}

} // namespace platform
