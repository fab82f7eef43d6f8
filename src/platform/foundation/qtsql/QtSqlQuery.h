#pragma once

#include <QSqlQuery>

#include "platform/foundation/SqlQuery.h"

namespace platform {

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

private:
    QSqlQuery m_query;
};

} // namespace platform
