#pragma once

#include <QObject>

#include "platform/foundation/SqlDriver.h"

namespace platform {

// The SQL plugin's object: connections on Qt SQL's SQLite driver.
class QtSqlDriver : public QObject, public SqlDriver
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QINDRA_SQL_DRIVER_IID)
    Q_INTERFACES(platform::SqlDriver)

public:
    std::unique_ptr<SqlConnection> createConnection() override;
};

} // namespace platform
