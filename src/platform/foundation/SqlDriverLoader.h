#pragma once

#include "platform/foundation/PluginLoader.h"
#include "platform/foundation/SqlDriver.h"

namespace platform {

// Loads the SQL plugin when the first local store opens its file; see PluginLoader.
class SqlDriverLoader : public PluginLoader<SqlDriverLoader, SqlDriver>
{
public:
    static constexpr const char *kWhat = "the local stores (Qt SQL)";
    static constexpr const char *kPathVariable = "QINDRA_SQL_PLUGIN";
    static const char *const kFileName;

    using PluginLoader::PluginLoader;

    SqlDriver *driver() { return instance(); }
};

} // namespace platform
