#pragma once

#include <sqlite3.h>

#include "platform/foundation/DeferredLibrary.h"

// Every sqlite3 function the message store calls on its own.
#define QINDRA_SQLITE3_FUNCTIONS(X)                                                                          \
    X(sqlite3_prepare_v3)                                                                                    \
    X(sqlite3_finalize)                                                                                      \
    X(sqlite3_step)                                                                                          \
    X(sqlite3_reset)                                                                                         \
    X(sqlite3_clear_bindings)                                                                                \
    X(sqlite3_errmsg)                                                                                        \
    X(sqlite3_bind_null)                                                                                     \
    X(sqlite3_bind_text)                                                                                     \
    X(sqlite3_bind_int64)                                                                                    \
    X(sqlite3_bind_double)                                                                                   \
    X(sqlite3_column_text16)                                                                                 \
    X(sqlite3_column_bytes16)                                                                                \
    X(sqlite3_column_int64)                                                                                  \
    X(sqlite3_column_double)

namespace platform {

// The sqlite3 library, opened by the first message store that opens its file rather than at start. Qt
// SQL's driver has it mapped by then: this is the same library, so the driver's connection serves both.
class Sqlite3Library
{
public:
    struct Functions
    {
#define QINDRA_SQLITE3_POINTER(name) decltype(&::name) name = nullptr;
        QINDRA_SQLITE3_FUNCTIONS(QINDRA_SQLITE3_POINTER)
#undef QINDRA_SQLITE3_POINTER
    };

    // The library's functions, opening it on the first call; null when it cannot be opened (then a
    // warning has said why).
    static const Functions *functions();
    // The process's library, for a test to name another file before the first use.
    static DeferredLibrary &library();
};

} // namespace platform
