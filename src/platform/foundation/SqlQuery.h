#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// One statement on an open SQL connection, read forward only. Kept free of Qt SQL so that the code that
// queries does not link it: the connection that makes it comes from the SQL plugin.
class SqlQuery
{
public:
    virtual ~SqlQuery() = default;

    // Prepares `statement` for values bound by position; false, with errorText(), when it cannot be.
    virtual bool prepare(const QString &statement) = 0;
    virtual void bindValue(int position, const QVariant &value) = 0;
    // Runs the prepared statement with the values bound.
    virtual bool exec() = 0;
    // Runs `statement` as it stands, without values.
    virtual bool exec(const QString &statement) = 0;
    // Steps to the next row of the answer; false past the last.
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    virtual int columnCount() const = 0;
    virtual int numRowsAffected() const = 0;
    // Lets go of the answer, so that no read stays open; the statement stays prepared.
    virtual void finish() = 0;
    virtual QString errorText() const = 0;
    // SQLite's own result code of the last failure (an extended code keeps the primary one in its low
    // byte); -1 when there is none.
    virtual int errorCode() const = 0;
};

} // namespace platform
