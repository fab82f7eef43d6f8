/*
 * Describes the sqlite3 library once per process and fills a table of its function pointers, with
 * both steps expanding the same macro list.
 */
#include "platform/services/Sqlite3Library.h"

namespace platform {

DeferredLibrary &Sqlite3Library::library()
{
#define QINDRA_SQLITE3_NAME(name) #name,
    static DeferredLibrary instance(QStringLiteral("the message store's statements (sqlite3)"),
                                    QStringLiteral(QINDRA_SQLITE3_LIBRARY),
                                    {QINDRA_SQLITE3_FUNCTIONS(QINDRA_SQLITE3_NAME)});
#undef QINDRA_SQLITE3_NAME
    return instance;
}

const Sqlite3Library::Functions *Sqlite3Library::functions()
{
    return loadedFunctions<Functions>(library(), [](Functions &found) {
        // Symbols are looked up by position, so this order must match the name list given to
        // library(): sqlite3_prepare_v3 is 0, sqlite3_finalize is 1.
        std::size_t index = 0;
#define QINDRA_SQLITE3_FIND(name)                                                                            \
    found.name = reinterpret_cast<decltype(found.name)>(library().symbol(index++));
        QINDRA_SQLITE3_FUNCTIONS(QINDRA_SQLITE3_FIND)
#undef QINDRA_SQLITE3_FIND
    });
}

} // namespace platform
