// The chat bench's compiled reference: two plain XMPP connections (libstrophe, with its stream management
// and TLS against the server's certificate) in one event loop, the first sending COUNT text messages to
// the second, each once the previous one has arrived; prints how long that took in milliseconds. As the
// app's client does, each side keeps every message it sends or receives in an SQLite file of its own
// (WAL, synchronous=NORMAL, one transaction a message, prepared statements) before it goes on; each
// message asks for a delivery receipt, the receiver answers each one and the sender marks the message
// delivered in its file as each receipt comes, as the app's client does. The same work as the
// interpreted reference beside it, without the interpreter.
//
// usage: xmpp_reference_client HOST PORT DOMAIN CA_FILE SENDER RECEIVER PASSWORD COUNT STORE_DIR
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sqlite3.h>
#include <strophe.h>

namespace {

constexpr unsigned long kLoopMSecs = 1;
constexpr double kWaitSeconds = 20;

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

long long nowMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The messages of one account: one row each, found by conversation and time.
class MessageFile
{
public:
    bool open(const std::string &path)
    {
        if (sqlite3_open(path.c_str(), &m_db) != SQLITE_OK)
            return false;
        return exec("PRAGMA journal_mode=WAL") && exec("PRAGMA synchronous=NORMAL") &&
               exec("CREATE TABLE IF NOT EXISTS messages (message_id TEXT PRIMARY KEY, chatter TEXT NOT "
                    "NULL, sender TEXT NOT NULL, receiver TEXT NOT NULL, time_ms INTEGER NOT NULL, "
                    "is_read INTEGER NOT NULL, body TEXT, delivered INTEGER NOT NULL DEFAULT 0)") &&
               exec("CREATE INDEX IF NOT EXISTS messages_by_time ON messages (chatter, time_ms)") &&
               sqlite3_prepare_v2(m_db, "INSERT OR REPLACE INTO messages VALUES (?, ?, ?, ?, ?, ?, ?, 0)", -1,
                                  &m_insert, nullptr) == SQLITE_OK &&
               sqlite3_prepare_v2(m_db, "UPDATE messages SET delivered = 1 WHERE message_id = ?", -1,
                                  &m_deliver, nullptr) == SQLITE_OK;
    }
    ~MessageFile()
    {
        sqlite3_finalize(m_insert);
        sqlite3_finalize(m_deliver);
        sqlite3_close(m_db);
    }

    // The receipt of a message sent, kept in its row; false when no row of that id was there.
    bool markDelivered(const char *id)
    {
        if (!exec("BEGIN"))
            return false;
        sqlite3_bind_text(m_deliver, 1, id, -1, SQLITE_TRANSIENT);
        const bool updated = sqlite3_step(m_deliver) == SQLITE_DONE && sqlite3_changes(m_db) == 1;
        sqlite3_reset(m_deliver);
        return exec(updated ? "COMMIT" : "ROLLBACK") && updated;
    }

    bool keep(const char *id, const char *chatter, const char *sender, const char *receiver, const char *body,
              bool isRead)
    {
        if (!exec("BEGIN"))
            return false;
        sqlite3_bind_text(m_insert, 1, id, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 2, chatter, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 3, sender, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(m_insert, 4, receiver, -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(m_insert, 5, nowMillis());
        sqlite3_bind_int(m_insert, 6, isRead ? 1 : 0);
        sqlite3_bind_text(m_insert, 7, body, -1, SQLITE_TRANSIENT);
        const bool inserted = sqlite3_step(m_insert) == SQLITE_DONE;
        sqlite3_reset(m_insert);
        return exec(inserted ? "COMMIT" : "ROLLBACK") && inserted;
    }

    long long count()
    {
        sqlite3_stmt *statement = nullptr;
        long long rows = -1;
        if (sqlite3_prepare_v2(m_db, "SELECT COUNT(*) FROM messages", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        return rows;
    }

private:
    bool exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_insert = nullptr;
    sqlite3_stmt *m_deliver = nullptr;
};

struct Client
{
    xmpp_conn_t *conn = nullptr;
    std::string bareJid;
    MessageFile store;
    bool started = false;
    bool failed = false;
    int arrived = 0;
    int receipts = 0;
    bool storeFailed = false;
};

int rosterAnswered(xmpp_conn_t *, xmpp_stanza_t *, void *userdata)
{
    static_cast<Client *>(userdata)->started = true;
    return 0;
}

// A text kept, then answered with its receipt; a receipt kept in the row of the message it answers.
int messageArrived(xmpp_conn_t *conn, xmpp_stanza_t *stanza, void *userdata)
{
    auto *client = static_cast<Client *>(userdata);
    const char *type = xmpp_stanza_get_type(stanza);
    if (type && std::strcmp(type, "chat") != 0 && std::strcmp(type, "normal") != 0)
        return 1;
    const char *from = xmpp_stanza_get_from(stanza);
    const char *id = xmpp_stanza_get_id(stanza);
    if (xmpp_stanza_t *received =
            xmpp_stanza_get_child_by_name_and_ns(stanza, "received", "urn:xmpp:receipts")) {
        const char *answered = xmpp_stanza_get_id(received);
        if (answered && client->store.markDelivered(answered))
            ++client->receipts;
        else
            client->storeFailed = true;
        return 1;
    }
    xmpp_stanza_t *bodyElement = xmpp_stanza_get_child_by_name(stanza, "body");
    char *body = bodyElement ? xmpp_stanza_get_text(bodyElement) : nullptr;
    if (!body || !from || !id) {
        xmpp_free(xmpp_conn_get_context(conn), body);
        return 1;
    }
    xmpp_ctx_t *ctx = xmpp_conn_get_context(conn);
    char *peer = xmpp_jid_bare(ctx, from);
    if (!client->store.keep(id, peer, peer, client->bareJid.c_str(), body, false))
        client->storeFailed = true;
    if (xmpp_stanza_get_child_by_name_and_ns(stanza, "request", "urn:xmpp:receipts")) {
        xmpp_stanza_t *receipt = xmpp_message_new(ctx, nullptr, from, nullptr);
        xmpp_stanza_t *received = xmpp_stanza_new(ctx);
        xmpp_stanza_set_name(received, "received");
        xmpp_stanza_set_ns(received, "urn:xmpp:receipts");
        xmpp_stanza_set_id(received, id);
        xmpp_stanza_add_child(receipt, received);
        xmpp_stanza_release(received);
        xmpp_send(conn, receipt);
        xmpp_stanza_release(receipt);
    }
    xmpp_free(ctx, peer);
    xmpp_free(ctx, body);
    ++client->arrived;
    return 1;
}

void connectionChanged(xmpp_conn_t *conn, xmpp_conn_event_t status, int, xmpp_stream_error_t *,
                       void *userdata)
{
    auto *client = static_cast<Client *>(userdata);
    if (status != XMPP_CONN_CONNECT) {
        client->failed = true;
        return;
    }
    xmpp_ctx_t *ctx = xmpp_conn_get_context(conn);
    xmpp_handler_add(conn, messageArrived, nullptr, "message", nullptr, client);
    xmpp_stanza_t *presence = xmpp_presence_new(ctx);
    xmpp_send(conn, presence);
    xmpp_stanza_release(presence);
    xmpp_stanza_t *roster = xmpp_iq_new(ctx, "get", "roster1");
    xmpp_stanza_t *query = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(query, "query");
    xmpp_stanza_set_ns(query, XMPP_NS_ROSTER);
    xmpp_stanza_add_child(roster, query);
    xmpp_stanza_release(query);
    xmpp_id_handler_add(conn, rosterAnswered, "roster1", client);
    xmpp_send(conn, roster);
    xmpp_stanza_release(roster);
}

// Runs the loop until `done` holds or the wait runs out; whether it held.
template <typename Condition> bool runUntil(xmpp_ctx_t *ctx, Condition done)
{
    const auto start = std::chrono::steady_clock::now();
    while (!done()) {
        if (secondsSince(start) > kWaitSeconds)
            return false;
        xmpp_run_once(ctx, kLoopMSecs);
    }
    return true;
}

bool connectClient(xmpp_ctx_t *ctx, Client &client, const std::string &jid, const char *password,
                   const char *caFile, const char *host, unsigned short port)
{
    client.conn = xmpp_conn_new(ctx);
    xmpp_conn_set_jid(client.conn, jid.c_str());
    xmpp_conn_set_pass(client.conn, password);
    xmpp_conn_set_cafile(client.conn, caFile);
    xmpp_conn_set_flags(client.conn, XMPP_CONN_FLAG_MANDATORY_TLS);
    return xmpp_connect_client(client.conn, host, port, connectionChanged, &client) == XMPP_EOK;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 10) {
        std::fprintf(stderr, "usage: %s HOST PORT DOMAIN CA_FILE SENDER RECEIVER PASSWORD COUNT STORE_DIR\n",
                     argv[0]);
        return 2;
    }
    const char *host = argv[1];
    const auto port = static_cast<unsigned short>(std::atoi(argv[2]));
    const std::string domain = argv[3];
    const char *caFile = argv[4];
    const std::string senderName = argv[5];
    const std::string receiverName = argv[6];
    const char *password = argv[7];
    const int count = std::atoi(argv[8]);
    const std::string storeDir = argv[9];

    // A connection the server closes must end in an error to report, not in a signal that kills the
    // process without a word.
    std::signal(SIGPIPE, SIG_IGN);
    xmpp_initialize();
    xmpp_ctx_t *ctx = xmpp_ctx_new(nullptr, nullptr);
    Client sender, receiver;
    sender.bareJid = senderName + "@" + domain;
    receiver.bareJid = receiverName + "@" + domain;
    int status = 1;
    if (!sender.store.open(storeDir + "/compiled-sender.sqlite") ||
        !receiver.store.open(storeDir + "/compiled-receiver.sqlite")) {
        std::fprintf(stderr, "could not open the message files\n");
    } else if (!connectClient(ctx, sender, sender.bareJid + "/compiled", password, caFile, host, port) ||
               !connectClient(ctx, receiver, receiver.bareJid + "/compiled", password, caFile, host, port) ||
               !runUntil(ctx,
                         [&] {
                             return (sender.started && receiver.started) || sender.failed || receiver.failed;
                         }) ||
               sender.failed || receiver.failed) {
        std::fprintf(stderr, "could not sign in\n");
    } else {
        const long long keptBefore = receiver.store.count();
        const auto start = std::chrono::steady_clock::now();
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            const std::string id = "ref" + std::to_string(nowMillis()) + "-" + std::to_string(i);
            const std::string body = "第" + std::to_string(i + 1) + "条消息";
            ok = sender.store.keep(id.c_str(), receiver.bareJid.c_str(), sender.bareJid.c_str(),
                                   receiver.bareJid.c_str(), body.c_str(), true);
            xmpp_stanza_t *message = xmpp_message_new(ctx, "chat", receiver.bareJid.c_str(), id.c_str());
            xmpp_message_set_body(message, body.c_str());
            xmpp_stanza_t *request = xmpp_stanza_new(ctx);
            xmpp_stanza_set_name(request, "request");
            xmpp_stanza_set_ns(request, "urn:xmpp:receipts");
            xmpp_stanza_add_child(message, request);
            xmpp_stanza_release(request);
            xmpp_send(sender.conn, message);
            xmpp_stanza_release(message);
            ok = ok && runUntil(ctx, [&] { return receiver.arrived == i + 1 || receiver.failed; }) &&
                 !receiver.failed && !receiver.storeFailed && !sender.storeFailed;
        }
        const double elapsed = secondsSince(start) * 1000;
        const long long kept = receiver.store.count() - keptBefore;
        if (!ok || kept != count) {
            std::fprintf(stderr, "the receiver kept %lld of %d messages\n", kept, count);
        } else {
            std::printf("%.1f\n", elapsed);
            status = 0;
        }
    }
    for (Client *client : {&sender, &receiver}) {
        if (client->conn) {
            xmpp_disconnect(client->conn);
            runUntil(ctx, [&] { return !xmpp_conn_is_connected(client->conn); });
            xmpp_conn_release(client->conn);
        }
    }
    xmpp_ctx_free(ctx);
    xmpp_shutdown();
    return status;
}
