#pragma once

#include <QString>

#include "platform/foundation/SqlConnection.h"

class QSqlDatabase;

namespace platform {

// A connection of Qt SQL's SQLite driver, under a name of its own.
class QtSqlConnection : public SqlConnection
{
public:
    QtSqlConnection();
    ~QtSqlConnection() override;

    bool open(const QString &path) override;
    bool isOpen() const override;
    void close() override;
    bool transaction() override;
    bool commit() override;
    bool rollback() override;
    QString errorText() const override;
    int errorCode() const override;
    void *sqliteHandle() const override;
    std::unique_ptr<SqlQuery> query() override;

private:
    QSqlDatabase database() const;
    // Runs one step of the connection's transaction, keeping the reason when it fails.
    bool noteFailure(bool (QSqlDatabase::*step)());

    QString m_name;
    QString m_errorText;
    int m_errorCode = -1;
};

} // namespace platform
