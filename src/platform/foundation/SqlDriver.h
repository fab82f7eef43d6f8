#pragma once

#include <memory>

#include <QtPlugin>

#include "platform/foundation/SqlConnection.h"

namespace platform {

// The SQL plugin's object: makes connections to SQLite files on Qt SQL, which only the plugin links, so
// that a start which opens no store does not map it.
class SqlDriver
{
public:
    virtual ~SqlDriver() = default;

    virtual std::unique_ptr<SqlConnection> createConnection() = 0;
};

} // namespace platform

#define QINDRA_SQL_DRIVER_IID "org.qindra.SqlDriver/1"
Q_DECLARE_INTERFACE(platform::SqlDriver, QINDRA_SQL_DRIVER_IID)
