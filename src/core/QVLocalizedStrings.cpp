#include "core/QVLocalizedStrings.h"

#include "platform/foundation/StringTable.h"

// The table is a resource of this library, which a static link would drop unless something refers to
// it; this does, once. (Outside any namespace, so that the macro names the global registration.)
static void initStringsResource()
{
    Q_INIT_RESOURCE(strings);
}

QString QVLocalizedStrings::text(const QString &key)
{
    static const bool initialised = [] {
        initStringsResource();
        return true;
    }();
    Q_UNUSED(initialised);
    return platform::StringTable::mainTable().text(key);
}
