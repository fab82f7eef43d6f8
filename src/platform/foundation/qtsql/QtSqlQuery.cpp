/*
 * Passes a statement's preparing, binding, running and reading to Qt SQL's QSqlQuery and turns its
 * errors into numeric SQLite codes. Values are bound after prepare() and before exec(), and next()
 * must succeed before a row's values can be read.
 */
#include "platform/foundation/qtsql/QtSqlQuery.h"

#include <QSqlRecord>

namespace platform {

int sqliteErrorCode(const QSqlError &error)
{
    bool ok = false;
    // Text "19" gives 19; empty text does not convert and gives -1.
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? code : -1;
}

QtSqlQuery::QtSqlQuery(const QSqlDatabase &database) : m_query(database)
{
    // Set before anything runs, so that Qt need not keep rows already passed.
    m_query.setForwardOnly(true);
}

bool QtSqlQuery::prepare(const QString &statement)
{
    return m_query.prepare(statement);
}

void QtSqlQuery::bindValue(int position, const QVariant &value)
{
    m_query.bindValue(position, value);
}

bool QtSqlQuery::exec()
{
    return m_query.exec();
}

bool QtSqlQuery::exec(const QString &statement)
{
    return m_query.exec(statement);
}

bool QtSqlQuery::next()
{
    return m_query.next();
}

QVariant QtSqlQuery::value(int column) const
{
    return m_query.value(column);
}

int QtSqlQuery::columnCount() const
{
    return m_query.record().count();
}

int QtSqlQuery::numRowsAffected() const
{
    return m_query.numRowsAffected();
}

void QtSqlQuery::finish()
{
    m_query.finish();
}

QString QtSqlQuery::errorText() const
{
    return m_query.lastError().text();
}

int QtSqlQuery::errorCode() const
{
    return sqliteErrorCode(m_query.lastError());
}

} // namespace platform
