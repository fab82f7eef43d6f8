#pragma once

#include <QSqlError>
#include <QSqlQuery>

#include "platform/foundation/SqlQuery.h"

namespace platform {

// The SQLite result code Qt SQL's error carries as text; -1 when it carries none.
int sqliteErrorCode(const QSqlError &error);

// A statement on Qt SQL's query, read forward only.
class QtSqlQuery : public SqlQuery
{
public:
    explicit QtSqlQuery(const QSqlDatabase &database);

    bool prepare(const QString &statement) override;
    void bindValue(int position, const QVariant &value) override;
    bool exec() override;
    bool exec(const QString &statement) override;
    bool next() override;
    QVariant value(int column) const override;
    int columnCount() const override;
    int numRowsAffected() const override;
    void finish() override;
    QString errorText() const override;
    int errorCode() const override;

private:
    QSqlQuery m_query;
};

} // namespace platform
