/*
 * Keeps one SQLite database in Qt SQL's registry of connections, which finds them by name. The
 * object stores that name and its last failure: open() registers the name, later calls fetch the
 * connection by it, and close() removes it again. Queries and transactions therefore need a
 * successful open() first.
 */
#include "platform/foundation/qtsql/QtSqlConnection.h"

#include <QAtomicInteger>
#include <QSqlDatabase>
#include <QSqlDriver>

#include "platform/foundation/qtsql/QtSqlQuery.h"

namespace platform {

namespace {
QString nextConnectionName()
{
    // Atomic, so that connections made on different threads still get different names; the first
    // is "qindra-sqlite-1".
    static QAtomicInteger<quint64> counter;
    return QStringLiteral("qindra-sqlite-%1").arg(++counter);
}
} // namespace

QtSqlConnection::QtSqlConnection() : m_name(nextConnectionName()) {}

QtSqlConnection::~QtSqlConnection()
{
    close();
}

bool QtSqlConnection::open(const QString &path)
{
    close();
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    database.setDatabaseName(path);
    if (database.open())
        return true;
    // The name stays registered after a failed open, so isOpen() checks both; the next close()
    // removes it.
    m_errorText = database.lastError().text();
    m_errorCode = sqliteErrorCode(database.lastError());
    return false;
}

bool QtSqlConnection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void QtSqlConnection::close()
{
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // This copy must be gone before removeDatabase(), which warns of a connection still in use
        // while one exists.
        QSqlDatabase database = this->database();
        database.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}

bool QtSqlConnection::transaction()
{
    return noteFailure(&QSqlDatabase::transaction);
}

bool QtSqlConnection::commit()
{
    return noteFailure(&QSqlDatabase::commit);
}

bool QtSqlConnection::rollback()
{
    return noteFailure(&QSqlDatabase::rollback);
}

bool QtSqlConnection::noteFailure(bool (QSqlDatabase::*step)())
{
    QSqlDatabase database = this->database();
    if ((database.*step)())
        return true;
    m_errorText = database.lastError().text();
    m_errorCode = sqliteErrorCode(database.lastError());
    return false;
}

QString QtSqlConnection::errorText() const
{
    return m_errorText;
}

int QtSqlConnection::errorCode() const
{
    return m_errorCode;
}

void *QtSqlConnection::sqliteHandle() const
{
    if (!isOpen())
        return nullptr;
    const QVariant handle = database().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant stores the pointer itself, so constData() is the address of a sqlite3*.
    return *static_cast<void *const *>(handle.constData());
}

std::unique_ptr<SqlQuery> QtSqlConnection::query()
{
    return std::make_unique<QtSqlQuery>(database());
}

QSqlDatabase QtSqlConnection::database() const
{
    // False keeps the lookup from opening a closed connection on its own.
    return QSqlDatabase::database(m_name, false);
}

} // namespace platform
