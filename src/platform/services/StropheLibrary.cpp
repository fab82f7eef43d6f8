/*
 * Stands between the XMPP client and a libstrophe opened at run time. One macro table of functions
 * is expanded three times: into a struct of pointers, into the symbol lookups of load(), and into
 * C functions of the same names that call through those pointers. The state is a single
 * process-wide Library object; load() fills it under a mutex, and the forwarders afterwards read
 * it without locking. Entries marked W also hold SIGPIPE back from the calling thread for the
 * length of the call. A function added to the table gets its pointer, lookup and forwarder
 * together.
 */
#include "platform/services/StropheLibrary.h"

#include <atomic>
#include <mutex>

#include <dlfcn.h>
#include <pthread.h>
#include <signal.h>
#include <strophe.h>
#include <time.h>

#include <QFile>
#include <QStringList>

// Every libstrophe function the XMPP client calls: its result, name, parameters and the arguments that
// pass them on. W marks those that may write to the socket.
#define QINDRA_STROPHE_FUNCTIONS(X, W)                                                                       \
    X(void, xmpp_initialize, (void), ())                                                                     \
    X(xmpp_ctx_t *, xmpp_ctx_new, (const xmpp_mem_t *mem, const xmpp_log_t *log), (mem, log))                \
    X(void, xmpp_ctx_free, (xmpp_ctx_t * ctx), (ctx))                                                        \
    X(void, xmpp_free, (const xmpp_ctx_t *ctx, void *p), (ctx, p))                                           \
    W(void, xmpp_run_once, (xmpp_ctx_t * ctx, unsigned long timeout), (ctx, timeout))                        \
    X(xmpp_conn_t *, xmpp_conn_new, (xmpp_ctx_t * ctx), (ctx))                                               \
    W(int, xmpp_conn_release, (xmpp_conn_t * conn), (conn))                                                  \
    X(int, xmpp_conn_set_flags, (xmpp_conn_t * conn, long flags), (conn, flags))                             \
    X(void, xmpp_conn_set_jid, (xmpp_conn_t * conn, const char *jid), (conn, jid))                           \
    X(void, xmpp_conn_set_cafile, (xmpp_conn_t * conn, const char *path), (conn, path))                      \
    X(void, xmpp_conn_set_certfail_handler, (xmpp_conn_t * conn, xmpp_certfail_handler handler),             \
      (conn, handler))                                                                                       \
    X(void, xmpp_conn_set_pass, (xmpp_conn_t * conn, const char *pass), (conn, pass))                        \
    X(void, xmpp_conn_set_sockopt_callback, (xmpp_conn_t * conn, xmpp_sockopt_callback callback),            \
      (conn, callback))                                                                                      \
    X(int, xmpp_conn_is_connecting, (xmpp_conn_t * conn), (conn))                                            \
    X(int, xmpp_conn_is_disconnected, (xmpp_conn_t * conn), (conn))                                          \
    X(int, xmpp_conn_send_queue_len, (const xmpp_conn_t *conn), (conn))                                      \
    W(int, xmpp_connect_client,                                                                              \
      (xmpp_conn_t * conn, const char *altdomain, unsigned short altport, xmpp_conn_handler callback,        \
       void *userdata),                                                                                      \
      (conn, altdomain, altport, callback, userdata))                                                        \
    W(void, xmpp_disconnect, (xmpp_conn_t * conn), (conn))                                                   \
    W(void, xmpp_send_raw, (xmpp_conn_t * conn, const char *data, size_t len), (conn, data, len))            \
    X(void, xmpp_handler_add,                                                                                \
      (xmpp_conn_t * conn, xmpp_handler handler, const char *ns, const char *name, const char *type,         \
       void *userdata),                                                                                      \
      (conn, handler, ns, name, type, userdata))                                                             \
    X(void, xmpp_id_handler_add, (xmpp_conn_t * conn, xmpp_handler handler, const char *id, void *userdata), \
      (conn, handler, id, userdata))                                                                         \
    X(const char *, xmpp_stanza_get_attribute, (xmpp_stanza_t * stanza, const char *name), (stanza, name))   \
    X(xmpp_stanza_t *, xmpp_stanza_get_child_by_name, (xmpp_stanza_t * stanza, const char *name),            \
      (stanza, name))                                                                                        \
    X(xmpp_stanza_t *, xmpp_stanza_get_child_by_name_and_ns,                                                 \
      (xmpp_stanza_t * stanza, const char *name, const char *ns), (stanza, name, ns))                        \
    X(xmpp_stanza_t *, xmpp_stanza_get_children, (xmpp_stanza_t * stanza), (stanza))                         \
    X(xmpp_ctx_t *, xmpp_stanza_get_context, (const xmpp_stanza_t *stanza), (stanza))                        \
    X(const char *, xmpp_stanza_get_name, (xmpp_stanza_t * stanza), (stanza))                                \
    X(xmpp_stanza_t *, xmpp_stanza_get_next, (xmpp_stanza_t * stanza), (stanza))                             \
    X(const char *, xmpp_stanza_get_ns, (xmpp_stanza_t * stanza), (stanza))                                  \
    X(char *, xmpp_stanza_get_text, (xmpp_stanza_t * stanza), (stanza))                                      \
    X(const char *, xmpp_stanza_get_type, (xmpp_stanza_t * stanza), (stanza))

namespace {

// One pointer per table entry, each null until load() copies a complete set in.
struct Functions
{
// Takes the pointer's type from the declaration in strophe.h, so xmpp_free becomes
// `decltype(&::xmpp_free) xmpp_free = nullptr;`. The `::` is needed because the member has the
// same name as the function. X and W entries expand alike here, as writing matters only when
// forwarding.
#define QINDRA_STROPHE_POINTER(result, name, parameters, arguments) decltype(&::name) name = nullptr;
    QINDRA_STROPHE_FUNCTIONS(QINDRA_STROPHE_POINTER, QINDRA_STROPHE_POINTER)
#undef QINDRA_STROPHE_POINTER
};

struct Library
{
    // Guards fileName, tried and error, and makes concurrent first calls of load() wait for a
    // single attempt.
    std::mutex mutex;
    QString fileName = QStringLiteral(QINDRA_STROPHE_LIBRARY);
    // Set by the first load() whether it works or not, so a failure is final for the process and
    // later calls answer with the same error.
    bool tried = false;
    QString error;
    Functions functions;
    // Atomic because functions() reads it without the mutex. It is set only after `functions` is
    // filled, so a thread that sees true also sees the pointers.
    std::atomic<bool> loaded = false;
};

// Built on first use, which C++ makes thread-safe, so callers need not care about the order of
// static initialisation between source files.
Library &library()
{
    static Library instance;
    return instance;
}

// The loaded functions. Calling one before load() succeeded is a fault in the caller: it stops here
// with a message rather than jumping through a null pointer.
const Functions &functions()
{
    Library &lib = library();
    if (!lib.loaded)
        qFatal("libstrophe called before it was loaded");
    return lib.functions;
}

// Keeps SIGPIPE from this thread while libstrophe may write. Its plain socket and its TLS layer write
// without MSG_NOSIGNAL, so a write to a connection the server has closed raises SIGPIPE, whose default
// action ends the process; the write's EPIPE is what libstrophe handles. A SIGPIPE raised meanwhile
// stays pending while blocked and is taken off before the old mask comes back (one that was pending
// before is left as it was).
class SigpipeBlock
{
public:
    // Notes whether a SIGPIPE is already pending, then blocks the signal for this thread alone and
    // saves the mask it had.
    SigpipeBlock()
    {
        // A sigset_t has no defined content until it is emptied, so this must come before the
        // signal is added.
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_previous);
    }
    // Takes off what the call raised while the signal is still blocked; unblocking first would
    // deliver it.
    ~SigpipeBlock()
    {
        if (!m_wasPending) {
            // A zero timeout makes sigtimedwait() poll: it returns SIGPIPE for one it took off and
            // -1 as soon as none is left, which ends the loop without waiting.
            const timespec none{0, 0};
            while (sigtimedwait(&m_pipe, nullptr, &none) == SIGPIPE) {
            }
        }
        // Puts the whole saved mask back instead of unblocking SIGPIPE, so blocks can nest: a
        // stanza handler that sends from inside xmpp_run_once makes an inner block, whose end
        // leaves the signal blocked for the outer one.
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    // A copy would drain the signal and restore the mask a second time.
    SigpipeBlock(const SigpipeBlock &) = delete;
    SigpipeBlock &operator=(const SigpipeBlock &) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_previous;
    bool m_wasPending = false;
};

} // namespace

namespace platform::strophe {

// The first call does the work under the lock; later ones only report its outcome. `error` is left
// untouched on success.
bool load(QString *error)
{
    Library &lib = library();
    const std::lock_guard<std::mutex> lock(lib.mutex);
    if (!lib.tried) {
        lib.tried = true;
        // Kept for the life of the process: the client's callbacks and stanzas live in it.
        void *handle = dlopen(QFile::encodeName(lib.fileName).constData(), RTLD_NOW | RTLD_LOCAL);
        // dlerror() describes the latest failure of the dl functions, so it is read before any
        // other of them is called.
        if (!handle) {
            lib.error =
                QStringLiteral("could not load %1: %2").arg(lib.fileName, QString::fromLocal8Bit(dlerror()));
        } else {
            // Collected in a local first, so that a library lacking some functions never leaves a
            // half-filled table in the shared state.
            Functions found;
            QStringList missing;
// Looks each name up in the opened library itself, since this program defines functions of the
// same names. A missing one is noted and the search goes on, so the error lists them all, as in "…
// lacks xmpp_free, xmpp_send_raw".
#define QINDRA_STROPHE_FIND(result, name, parameters, arguments)                                             \
    found.name = reinterpret_cast<decltype(&::name)>(dlsym(handle, #name));                                  \
    if (!found.name)                                                                                         \
        missing << QStringLiteral(#name);
            QINDRA_STROPHE_FUNCTIONS(QINDRA_STROPHE_FIND, QINDRA_STROPHE_FIND)
#undef QINDRA_STROPHE_FIND
            if (missing.isEmpty()) {
                // The pointers go in before the flag: functions() trusts the flag alone.
                lib.functions = found;
                lib.loaded = true;
            } else {
                lib.error =
                    QStringLiteral("%1 lacks %2").arg(lib.fileName, missing.join(QStringLiteral(", ")));
                // No pointer into the library was kept, so it can be closed again; on success the
                // handle must stay open.
                dlclose(handle);
            }
        }
    }
    if (!lib.loaded && error)
        *error = lib.error;
    return lib.loaded;
}

// Only asks, and never starts a load: false before the first load() as well as after a failed one.
bool isLoaded()
{
    Library &lib = library();
    const std::lock_guard<std::mutex> lock(lib.mutex);
    return lib.loaded;
}

// Once load() has run, even without success, the new name is silently ignored.
void setFileName(const QString &fileName)
{
    Library &lib = library();
    const std::lock_guard<std::mutex> lock(lib.mutex);
    if (!lib.tried)
        lib.fileName = fileName;
}

} // namespace platform::strophe

// The library's own names, so the client's code reads as libstrophe's documentation does.
extern "C" {
// Turns an entry into a function with C linkage, so xmpp_conn_new(ctx) returns
// functions().xmpp_conn_new(ctx). The same `return` serves void entries, as C++ allows returning a
// void expression.
#define QINDRA_STROPHE_FORWARD(result, name, parameters, arguments)                                          \
    result name parameters                                                                                   \
    {                                                                                                        \
        return functions().name arguments;                                                                   \
    }
// The block is a local, so it ends only after the library's call has returned and its result is
// held. An entry that may write to the socket belongs under W; under X its SIGPIPE could end the
// process.
#define QINDRA_STROPHE_FORWARD_WRITING(result, name, parameters, arguments)                                  \
    result name parameters                                                                                   \
    {                                                                                                        \
        const SigpipeBlock block;                                                                            \
        return functions().name arguments;                                                                   \
    }
QINDRA_STROPHE_FUNCTIONS(QINDRA_STROPHE_FORWARD, QINDRA_STROPHE_FORWARD_WRITING)
#undef QINDRA_STROPHE_FORWARD
#undef QINDRA_STROPHE_FORWARD_WRITING
}
