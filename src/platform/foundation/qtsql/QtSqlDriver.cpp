/*
 * Hands each caller a new, still closed SQLite connection that the caller owns.
 */
#include "platform/foundation/qtsql/QtSqlDriver.h"

#include "platform/foundation/qtsql/QtSqlConnection.h"

namespace platform {

std::unique_ptr<SqlConnection> QtSqlDriver::createConnection()
{
    return std::make_unique<QtSqlConnection>();
}

} // namespace platform
