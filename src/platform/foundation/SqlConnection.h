#pragma once

#include <memory>

#include <QString>

#include "platform/foundation/SqlQuery.h"

namespace platform {

// One connection to an SQLite file, made by the SQL plugin. Use it on the thread that opened it; the
// queries it made must be gone before it closes.
class SqlConnection
{
public:
    virtual ~SqlConnection() = default;

    // Opens (or creates) the file; false, with errorText(), when it cannot be. Opening is lazy: the
    // first statement shows whether the file is a database at all.
    virtual bool open(const QString &path) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;

    virtual bool transaction() = 0;
    virtual bool commit() = 0;
    virtual bool rollback() = 0;
    virtual QString errorText() const = 0;
    // SQLite's own result code of the last failure, as SqlQuery::errorCode() gives it.
    virtual int errorCode() const = 0;

    // The sqlite3 library's handle of the open file (a `sqlite3 *`); null when none.
    virtual void *sqliteHandle() const = 0;
    virtual std::unique_ptr<SqlQuery> query() = 0;
};

} // namespace platform
