#include "platform/services/ImStore.h"

#include <algorithm>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/foundation/AppHome.h"
#include "platform/services/Sqlite3Library.h"

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcImStore, "qindra.services.imstore", QtInfoMsg)

// The sqlite3 library's functions; only where a statement or the connection's handle exists, which
// means the library was opened.
const Sqlite3Library::Functions &sqlite()
{
    return *Sqlite3Library::functions();
}

const QList<SqliteDatabase::Upgrade> &upgrades()
{
    static const QList<SqliteDatabase::Upgrade> steps = {
        {1,
         {QStringLiteral("CREATE TABLE conversations (chatter TEXT NOT NULL, type INTEGER NOT NULL, "
                         "PRIMARY KEY (chatter, type))"),
          QStringLiteral(
              "CREATE TABLE messages (message_id TEXT PRIMARY KEY, chatter TEXT NOT NULL, "
              "type INTEGER NOT NULL, sender TEXT, receiver TEXT, group_sender TEXT, time_ms INTEGER NOT "
              "NULL, "
              "kind INTEGER NOT NULL, delivery_state INTEGER NOT NULL, is_read INTEGER NOT NULL, "
              "read_acked INTEGER NOT NULL, delivery_acked INTEGER NOT NULL, encrypted INTEGER NOT NULL, "
              "text TEXT, display_name TEXT, local_path TEXT, remote_path TEXT, thumbnail_local_path TEXT, "
              "thumbnail_remote_path TEXT, width INTEGER, height INTEGER, file_length INTEGER, "
              "duration INTEGER, attachment_status INTEGER, thumbnail_status INTEGER, latitude REAL, "
              "longitude REAL, address TEXT, ext TEXT)"),
          QStringLiteral("CREATE INDEX messages_by_time ON messages (chatter, type, time_ms)"),
          QStringLiteral("CREATE TABLE groups (group_id TEXT PRIMARY KEY, subject TEXT)"),
          QStringLiteral("CREATE TABLE chatrooms (chatroom_id TEXT PRIMARY KEY, subject TEXT)")}},
        // Where the server's archives were last read, and each archived message's id in its archive.
        {2,
         {QStringLiteral("ALTER TABLE messages ADD COLUMN archive_id TEXT"),
          QStringLiteral(
              "CREATE TABLE archive_positions (archive TEXT PRIMARY KEY, position TEXT NOT NULL)")}},
        // The unread messages of each conversation, and only those: the unread count and marking a
        // conversation read (each time a chat opens) visit its unread rows, not every message it has.
        // The index holds is_read so that a count is answered from the index alone.
        {3,
         {QStringLiteral(
             "CREATE INDEX messages_unread ON messages (chatter, type, is_read) WHERE is_read = 0")}},
        // The stretches of an archive read above a gap that later reads are to close, newest first.
        {4,
         {QStringLiteral("CREATE TABLE archive_spans (archive TEXT NOT NULL, place INTEGER NOT NULL, "
                         "newest TEXT NOT NULL, oldest TEXT NOT NULL, found INTEGER NOT NULL, "
                         "PRIMARY KEY (archive, place))")}},
        // A message is known by its conversation, its author there and its id: the id is its author's
        // choice, so one with the same id from anyone else or in another conversation is another
        // message. Every row moves over with its row number (the order of messages of the same time).
        {5,
         {QStringLiteral(
              "CREATE TABLE messages_keyed (message_id TEXT NOT NULL, chatter TEXT NOT NULL, "
              "type INTEGER NOT NULL, sender TEXT, receiver TEXT, group_sender TEXT, time_ms INTEGER NOT "
              "NULL, kind INTEGER NOT NULL, delivery_state INTEGER NOT NULL, is_read INTEGER NOT NULL, "
              "read_acked INTEGER NOT NULL, delivery_acked INTEGER NOT NULL, encrypted INTEGER NOT NULL, "
              "text TEXT, display_name TEXT, local_path TEXT, remote_path TEXT, thumbnail_local_path TEXT, "
              "thumbnail_remote_path TEXT, width INTEGER, height INTEGER, file_length INTEGER, "
              "duration INTEGER, attachment_status INTEGER, thumbnail_status INTEGER, latitude REAL, "
              "longitude REAL, address TEXT, ext TEXT, author TEXT NOT NULL, archive_id TEXT, "
              "PRIMARY KEY (chatter, type, author, message_id))"),
          QStringLiteral(
              "INSERT INTO messages_keyed (rowid, message_id, chatter, type, sender, receiver, group_sender, "
              "time_ms, kind, delivery_state, is_read, read_acked, delivery_acked, encrypted, text, "
              "display_name, local_path, remote_path, thumbnail_local_path, thumbnail_remote_path, width, "
              "height, file_length, duration, attachment_status, thumbnail_status, latitude, longitude, "
              "address, ext, author, archive_id) SELECT rowid, message_id, chatter, type, sender, receiver, "
              "group_sender, time_ms, kind, delivery_state, is_read, read_acked, delivery_acked, encrypted, "
              "text, display_name, local_path, remote_path, thumbnail_local_path, thumbnail_remote_path, "
              "width, height, file_length, duration, attachment_status, thumbnail_status, latitude, "
              "longitude, address, ext, IFNULL(CASE WHEN type = 0 THEN sender ELSE group_sender END, ''), "
              "archive_id FROM messages"),
          QStringLiteral("DROP TABLE messages"),
          QStringLiteral("ALTER TABLE messages_keyed RENAME TO messages"),
          QStringLiteral("CREATE INDEX messages_by_time ON messages (chatter, type, time_ms)"),
          QStringLiteral(
              "CREATE INDEX messages_unread ON messages (chatter, type, is_read) WHERE is_read = 0")}},
    };
    return steps;
}

// The author, last, is read back from the sender columns; it is written for the key.
const QString kMessageColumns = QStringLiteral(
    "message_id, chatter, type, sender, receiver, group_sender, time_ms, kind, delivery_state, is_read, "
    "read_acked, delivery_acked, encrypted, text, display_name, local_path, remote_path, "
    "thumbnail_local_path, thumbnail_remote_path, width, height, file_length, duration, attachment_status, "
    "thumbnail_status, latitude, longitude, address, ext, author");
constexpr int kMessageColumnCount = 30;
const QStringList kKeyColumns = {QStringLiteral("chatter"), QStringLiteral("type"), QStringLiteral("author"),
                                 QStringLiteral("message_id")};
// The condition that picks one message by its key, bound in the order of ImMessageKey.
const QString kByKey = QStringLiteral("chatter = ? AND type = ? AND author = ? AND message_id = ?");

// Binds the values of a statement's parameters in order, from the first on; a null text binds NULL.
class Binder
{
public:
    explicit Binder(sqlite3_stmt *statement) : m_statement(statement) {}
    Binder &text(const QString &value)
    {
        ++m_index;
        if (value.isNull()) {
            sqlite().sqlite3_bind_null(m_statement, m_index);
        } else {
            const QByteArray utf8 = value.toUtf8();
            sqlite().sqlite3_bind_text(m_statement, m_index, utf8.constData(), int(utf8.size()),
                                       SQLITE_TRANSIENT);
        }
        return *this;
    }
    Binder &integer(qint64 value)
    {
        sqlite().sqlite3_bind_int64(m_statement, ++m_index, value);
        return *this;
    }
    Binder &real(double value)
    {
        sqlite().sqlite3_bind_double(m_statement, ++m_index, value);
        return *this;
    }

private:
    sqlite3_stmt *m_statement;
    int m_index = 0;
};

// Whether the character at `at` of `text` reads back from the file as it was written. SQLite reads
// a text back as a replacement character where its UTF-8 holds a half of a surrogate pair that stands
// alone (which QString::toUtf8 writes so) or the noncharacters U+FFFE and U+FFFF.
bool readsBackAsWritten(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.unicode() >= 0xfffe)
        return false;
    if (c.isHighSurrogate())
        return at + 1 < text.size() && text.at(at + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return at > 0 && text.at(at - 1).isHighSurrogate();
    return true;
}

void appendJsonString(QString &json, const QString &text)
{
    json += QLatin1Char('"');
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text.at(at);
        switch (c.unicode()) {
        case '"':
            json += QLatin1String("\\\"");
            break;
        case '\\':
            json += QLatin1String("\\\\");
            break;
        case '\n':
            json += QLatin1String("\\n");
            break;
        case '\r':
            json += QLatin1String("\\r");
            break;
        case '\t':
            json += QLatin1String("\\t");
            break;
        default:
            // So is a character that would not read back from the file as it was written (a peer's
            // JSON may hold one as an escape).
            if (c.unicode() < 0x20 || !readsBackAsWritten(text, at))
                json += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                json += c;
        }
    }
    json += QLatin1Char('"');
}

// The extension as compact JSON, as QJsonDocument writes it. An extension holds a sender's card: texts,
// numbers and flags, which are written here directly (the JSON classes convert each map twice);
// anything else goes through QJsonDocument.
QString extJson(const QVariantMap &ext)
{
    if (ext.isEmpty())
        return {};
    QString json(QLatin1Char('{'));
    for (auto it = ext.cbegin(); it != ext.cend(); ++it) {
        if (json.size() > 1)
            json += QLatin1Char(',');
        appendJsonString(json, it.key());
        json += QLatin1Char(':');
        const QVariant &value = it.value();
        switch (value.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            json += QLatin1String("null");
            break;
        case QMetaType::QString:
            appendJsonString(json, value.toString());
            break;
        case QMetaType::Bool:
            json += value.toBool() ? QLatin1String("true") : QLatin1String("false");
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
            json += QString::number(value.toLongLong());
            break;
        case QMetaType::Double:
            if (!qIsFinite(value.toDouble()))
                json += QLatin1String("null");
            else
                json += QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
            break;
        default: {
            // QJsonDocument escapes a lone half of a surrogate pair but writes the noncharacters as
            // they are, which would not read back; they stand only inside texts, where an escape
            // means the same.
            QString whole = QString::fromUtf8(
                QJsonDocument(QJsonObject::fromVariantMap(ext)).toJson(QJsonDocument::Compact));
            whole.replace(QChar(0xfffe), QLatin1String("\\ufffe"));
            whole.replace(QChar(0xffff), QLatin1String("\\uffff"));
            return whole;
        }
        }
    }
    json += QLatin1Char('}');
    return json;
}

// A missing author is kept as an empty one: the key has no NULL in it.
QString nonNull(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// The message's values in the order of kMessageColumns.
void bindMessage(Binder &&bind, const ImMessage &message)
{
    const ImMessageBody body = message.bodies.isEmpty() ? ImMessageBody() : message.bodies.first();
    const QString ext = extJson(message.ext);
    bind.text(message.messageId)
        .text(message.conversationChatter)
        .integer(message.messageType)
        .text(message.from)
        .text(message.to)
        .text(message.groupSenderName)
        .integer(message.timestamp)
        .integer(message.bodies.isEmpty() ? 0 : body.type)
        .integer(message.deliveryState)
        .integer(message.isRead)
        .integer(message.isReadAcked)
        .integer(message.isDeliveryAcked)
        .integer(message.isEncrypted)
        .text(body.text)
        .text(body.displayName)
        .text(body.localPath)
        .text(body.remotePath)
        .text(body.thumbnailLocalPath)
        .text(body.thumbnailRemotePath)
        .integer(body.width)
        .integer(body.height)
        .integer(body.fileLength)
        .integer(body.duration)
        .integer(body.attachmentDownloadStatus)
        .integer(body.thumbnailDownloadStatus)
        .real(body.latitude)
        .real(body.longitude)
        .text(body.address)
        .text(ext)
        .text(nonNull(ImMessageKey::of(message).author));
}

// The columns of a row as the message readers take them, from Qt SQL or from a statement of the
// sqlite3 library.
struct QueryRow
{
    const QSqlQuery &query;
    QString text(int column) const { return query.value(column).toString(); }
    qint64 integer(int column) const { return query.value(column).toLongLong(); }
    double real(int column) const { return query.value(column).toDouble(); }
};

struct StatementRow
{
    sqlite3_stmt *statement;
    QString text(int column) const
    {
        const auto *data = static_cast<const QChar *>(sqlite().sqlite3_column_text16(statement, column));
        return data ? QString(data, sqlite().sqlite3_column_bytes16(statement, column) / int(sizeof(QChar)))
                    : QString();
    }
    qint64 integer(int column) const { return sqlite().sqlite3_column_int64(statement, column); }
    double real(int column) const { return sqlite().sqlite3_column_double(statement, column); }
};

// The extension of a JSON text: a map, or none for anything else.
QVariantMap extFromJson(const QString &text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    return document.isObject() ? document.object().toVariantMap() : QVariantMap();
}

// The message of a row. `exts`, when given, keeps the extensions read so far by their text: the
// messages of a page carry the cards of a few senders over and over.
template <typename Row> ImMessage messageFrom(const Row &row, QHash<QString, QVariantMap> *exts = nullptr)
{
    ImMessage message;
    message.messageId = row.text(0);
    message.conversationChatter = row.text(1);
    message.messageType = int(row.integer(2));
    message.from = row.text(3);
    message.to = row.text(4);
    message.groupSenderName = row.text(5);
    message.timestamp = row.integer(6);
    const int kind = int(row.integer(7));
    message.deliveryState = int(row.integer(8));
    message.isRead = row.integer(9) != 0;
    message.isReadAcked = row.integer(10) != 0;
    message.isDeliveryAcked = row.integer(11) != 0;
    message.isEncrypted = row.integer(12) != 0;
    if (kind != 0) {
        ImMessageBody body;
        body.type = kind;
        body.text = row.text(13);
        body.displayName = row.text(14);
        body.localPath = row.text(15);
        body.remotePath = row.text(16);
        body.thumbnailLocalPath = row.text(17);
        body.thumbnailRemotePath = row.text(18);
        body.width = int(row.integer(19));
        body.height = int(row.integer(20));
        body.fileLength = row.integer(21);
        body.duration = int(row.integer(22));
        body.attachmentDownloadStatus = int(row.integer(23));
        body.thumbnailDownloadStatus = int(row.integer(24));
        body.latitude = row.real(25);
        body.longitude = row.real(26);
        body.address = row.text(27);
        message.bodies = {body};
    }
    const QString ext = row.text(28);
    if (ext.isEmpty())
        return message;
    if (!exts) {
        message.ext = extFromJson(ext);
    } else {
        auto known = exts->constFind(ext);
        if (known == exts->cend())
            known = exts->insert(ext, extFromJson(ext));
        message.ext = known.value();
    }
    return message;
}

ImMessage messageFrom(const QSqlQuery &query)
{
    return messageFrom(QueryRow{query});
}

QString placeholders(int count)
{
    return QStringLiteral("?, ").repeated(count - 1) + QStringLiteral("?");
}

// Saving a message keeps its row (and so its place among messages of the same time) and its archive
// id: an upsert of every other column.
QString upsertMessage()
{
    QStringList updates;
    for (const QString &column : kMessageColumns.split(QStringLiteral(", "))) {
        if (!kKeyColumns.contains(column))
            updates << QStringLiteral("%1 = excluded.%1").arg(column);
    }
    return QStringLiteral("INSERT INTO messages (%1) VALUES (%2) ON CONFLICT (%3) DO UPDATE SET %4")
        .arg(kMessageColumns, placeholders(kMessageColumnCount), kKeyColumns.join(QStringLiteral(", ")),
             updates.join(QStringLiteral(", ")));
}

QVariantList keyValues(const ImMessageKey &key)
{
    return {key.chatter, key.type, nonNull(key.author), key.messageId};
}

bool isStorable(const ImMessage &message)
{
    return !message.messageId.isEmpty() && !message.conversationChatter.isEmpty();
}

const QString kSavepoint = QStringLiteral("SAVEPOINT im_store");
const QString kRelease = QStringLiteral("RELEASE im_store");
const QString kRollback = QStringLiteral("ROLLBACK TO im_store");
} // namespace

// The statements prepared on the open file, by their text; dropped before the file closes.
struct ImStore::Prepared
{
    QHash<QString, QSqlQuery> queries;
    // The statements of the hot paths (a message written, a page read), run through the sqlite3 library
    // on the same connection: Qt SQL's work for each bound value costs more than the statement itself.
    sqlite3 *handle = nullptr;
    sqlite3_stmt *upsertMessage = nullptr;
    sqlite3_stmt *insertMessageFirst = nullptr;
    sqlite3_stmt *pageOfMessages = nullptr;
    // The conversation whose row the open transaction has made sure of.
    QPair<QString, int> lastConversation;

    ~Prepared()
    {
        for (sqlite3_stmt *statement : {upsertMessage, insertMessageFirst, pageOfMessages})
            if (statement)
                sqlite().sqlite3_finalize(statement);
    }
};

// `slot`'s statement of `text`, prepared on first use; null (with a warning) when it cannot be.
sqlite3_stmt *ImStore::libraryStatement(sqlite3_stmt *Prepared::*slot, const QString &text)
{
    if (!m_prepared || !m_prepared->handle)
        return nullptr;
    sqlite3_stmt *&statement = (*m_prepared).*slot;
    if (!statement &&
        sqlite().sqlite3_prepare_v3(m_prepared->handle, text.toUtf8().constData(), -1,
                                    SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        qCWarning(lcImStore).noquote() << "statement failed:" << sqlite().sqlite3_errmsg(m_prepared->handle);
        statement = nullptr;
    }
    return statement;
}

// Runs a write prepared by libraryStatement() with its values bound, and readies it for the next.
bool ImStore::runLibraryStatement(sqlite3_stmt *statement)
{
    ++m_statementsRun;
    if (!statement)
        return false;
    const bool done = sqlite().sqlite3_step(statement) == SQLITE_DONE;
    if (!done)
        qCWarning(lcImStore).noquote() << "statement failed:" << sqlite().sqlite3_errmsg(m_prepared->handle);
    sqlite().sqlite3_reset(statement);
    sqlite().sqlite3_clear_bindings(statement);
    return done;
}

// A statement of the open file, prepared at its first use, with its values bound in order; a failure
// is reported as a warning. Its rows are released when it goes, so no read stays open.
class ImStore::Statement
{
public:
    Statement(ImStore &store, const QString &text) : m_run(store.m_statementsRun)
    {
        if (!store.m_database.isOpen() || !store.m_prepared)
            return;
        auto it = store.m_prepared->queries.find(text);
        if (it == store.m_prepared->queries.end()) {
            QSqlQuery query(store.m_database.database());
            query.setForwardOnly(true);
            if (!query.prepare(text)) {
                m_error = query.lastError().text();
                return;
            }
            it = store.m_prepared->queries.insert(text, query);
        }
        m_query = &it.value();
    }
    ~Statement()
    {
        if (m_query)
            m_query->finish();
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    Statement &bind(const QVariant &value)
    {
        if (m_query)
            m_query->bindValue(m_bound++, value);
        return *this;
    }
    Statement &bindAll(const QVariantList &values)
    {
        for (const QVariant &value : values)
            bind(value);
        return *this;
    }
    bool exec()
    {
        ++m_run;
        if (m_query && m_query->exec())
            return true;
        qCWarning(lcImStore).noquote()
            << "statement failed:"
            << (m_query ? m_query->lastError().text()
                        : (m_error.isEmpty() ? QStringLiteral("the store is closed") : m_error));
        return false;
    }
    QSqlQuery &query() { return *m_query; }
    bool next() { return m_query && m_query->next(); }

private:
    qint64 &m_run;
    QSqlQuery *m_query = nullptr;
    QString m_error;
    int m_bound = 0;
};

// One transaction of the store, as a savepoint so that it also nests in a transaction begun outside.
// Only the outermost commits; it writes the noted archive positions with what it commits. A
// transaction that is not committed is rolled back.
class ImStore::Transaction
{
public:
    explicit Transaction(ImStore &store) : m_store(store), m_outer(store.m_transactionDepth == 0)
    {
        m_open = !m_outer || Statement(m_store, kSavepoint).exec();
        if (m_open)
            ++m_store.m_transactionDepth;
    }
    ~Transaction()
    {
        if (m_outer && m_store.m_prepared)
            m_store.m_prepared->lastConversation = {};
        if (!m_open)
            return;
        --m_store.m_transactionDepth;
        if (m_outer) {
            Statement(m_store, kRollback).exec();
            Statement(m_store, kRelease).exec();
        }
    }
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!m_open)
            return false;
        if (!m_outer) {
            m_open = false;
            --m_store.m_transactionDepth;
            return true;
        }
        const QHash<QString, ImArchiveProgress> noted = m_store.m_notedProgress;
        if (!m_store.writeNotedProgress() || !Statement(m_store, kRelease).exec()) {
            m_store.m_notedProgress = noted;
            return false; // rolled back when it goes
        }
        m_open = false;
        --m_store.m_transactionDepth;
        ++m_store.m_transactionsCommitted;
        return true;
    }

private:
    ImStore &m_store;
    bool m_outer = false;
    bool m_open = false;
};

ImStore::ImStore() = default;

ImStore::~ImStore()
{
    close();
}

QString ImStore::pathForUser(const QString &username)
{
    // User names are decimal ids; anything else is kept to a safe file name.
    QString safe = username;
    // Compiled once: each message sent asks for its account's folder.
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9_.@-]"));
    safe.replace(unsafe, QStringLiteral("_"));
    return AppHome::libraryPath() + QStringLiteral("/im/") + safe + QStringLiteral("/messages.sqlite");
}

bool ImStore::open(const QString &path)
{
    close();
    // A commit waits for the operating system, not for the disk: the write-ahead log keeps the file
    // whole through a crash of the app, and what a power loss could take back is the last commits.
    if (!m_database.open(path, upgrades()) || !m_database.exec(QStringLiteral("PRAGMA synchronous=NORMAL"))) {
        m_database.close();
        return false;
    }
    m_prepared = std::make_unique<Prepared>();
    // Without the sqlite3 library (a warning has said why) the hot statements are not prepared, and
    // what they write or read fails as a failed statement does.
    const QVariant handle = m_database.database().driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0 && Sqlite3Library::functions())
        m_prepared->handle = *static_cast<sqlite3 *const *>(handle.constData());
    return true;
}

void ImStore::close()
{
    if (m_prepared && !m_notedProgress.isEmpty()) {
        Transaction transaction(*this);
        transaction.commit();
    }
    m_notedProgress.clear();
    m_prepared.reset();
    m_transactionDepth = 0;
    m_database.close();
}

bool ImStore::isOpen() const
{
    return m_database.isOpen();
}

// Conversations

void ImStore::ensureConversation(const QString &chatter, int type)
{
    Statement(*this, QStringLiteral("INSERT OR IGNORE INTO conversations (chatter, type) VALUES (?, ?)"))
        .bind(chatter)
        .bind(type)
        .exec();
}

bool ImStore::hasConversation(const QString &chatter, int type)
{
    Statement statement(*this, QStringLiteral("SELECT 1 FROM conversations WHERE chatter = ? AND type = ?"));
    return statement.bind(chatter).bind(type).exec() && statement.query().next();
}

ImConversation ImStore::conversation(const QString &chatter, int type)
{
    ImConversation result;
    result.chatter = chatter;
    result.conversationType = type;
    result.unreadMessagesCount = unreadCount(chatter, type);
    result.latestMessage = latestMessage(chatter, type);
    return result;
}

QList<ImConversation> ImStore::conversations()
{
    // One statement for the whole list: each conversation's unread count comes through the index of
    // unread messages, its latest message through the index on (conversation, time), as
    // ImStore::latestMessage picks it.
    QString columns;
    for (const QString &column : kMessageColumns.split(QStringLiteral(", ")))
        columns += QStringLiteral("m.") + column + QStringLiteral(", ");
    Statement statement(
        *this,
        QStringLiteral("SELECT %1c.chatter, c.type, (SELECT COUNT(*) FROM messages u WHERE u.chatter = "
                       "c.chatter AND u.type = c.type AND u.is_read = 0) FROM conversations c LEFT JOIN "
                       "messages m ON m.rowid = (SELECT l.rowid FROM messages l WHERE l.chatter = c.chatter "
                       "AND l.type = c.type ORDER BY l.time_ms DESC, l.rowid DESC LIMIT 1) ORDER BY c.rowid")
            .arg(columns));
    if (!statement.exec())
        return {};
    const int keyColumn = int(kMessageColumns.count(QLatin1Char(','))) + 1;
    QList<ImConversation> result;
    while (statement.query().next()) {
        const QSqlQuery &query = statement.query();
        ImConversation conversation;
        conversation.chatter = query.value(keyColumn).toString();
        conversation.conversationType = query.value(keyColumn + 1).toInt();
        conversation.unreadMessagesCount = query.value(keyColumn + 2).toInt();
        if (!query.value(0).isNull())
            conversation.latestMessage = messageFrom(query);
        result.append(conversation);
    }
    return result;
}

bool ImStore::removeConversation(const QString &chatter, bool deleteMessages)
{
    Statement remove(*this, QStringLiteral("DELETE FROM conversations WHERE chatter = ?"));
    if (!remove.bind(chatter).exec())
        return false;
    const bool removed = remove.query().numRowsAffected() > 0;
    if (deleteMessages)
        Statement(*this, QStringLiteral("DELETE FROM messages WHERE chatter = ?")).bind(chatter).exec();
    return removed;
}

// Messages

bool ImStore::insertMessage(const ImMessage &message, bool first)
{
    static const QString upsert = upsertMessage();
    // Rows of equal time are read in the order of their row numbers: one below every kept row goes
    // first.
    static const QString before = QStringLiteral("INSERT INTO messages (rowid, %1) VALUES ((SELECT "
                                                 "IFNULL(MIN(rowid), 1) FROM messages) - 1, %2)")
                                      .arg(kMessageColumns, placeholders(kMessageColumnCount));
    // A batch's messages are mostly of one conversation: its row is made once.
    const QPair<QString, int> conversation{message.conversationChatter, message.messageType};
    if (!m_prepared || m_prepared->lastConversation != conversation) {
        ensureConversation(conversation.first, conversation.second);
        if (m_prepared && m_transactionDepth > 0)
            m_prepared->lastConversation = conversation;
    }
    sqlite3_stmt *statement = first ? libraryStatement(&Prepared::insertMessageFirst, before)
                                    : libraryStatement(&Prepared::upsertMessage, upsert);
    if (statement)
        bindMessage(Binder(statement), message);
    return runLibraryStatement(statement);
}

bool ImStore::inOneTransaction(const std::function<void()> &writes)
{
    Transaction transaction(*this);
    if (transaction.isOpen())
        writes();
    return transaction.commit();
}

bool ImStore::saveMessage(const ImMessage &message)
{
    if (!isStorable(message))
        return false;
    Transaction transaction(*this);
    return transaction.isOpen() && insertMessage(message) && transaction.commit();
}

bool ImStore::saveMessages(const QList<ImMessage> &messages)
{
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return false;
    for (const ImMessage &message : messages) {
        if (isStorable(message) && !insertMessage(message))
            return false;
    }
    return transaction.commit();
}

std::optional<QList<ImMessage>> ImStore::saveArchivePage(const QList<ArchivedMessage> &page,
                                                         const QString &archive, const QString &position,
                                                         bool older)
{
    if (position.isEmpty())
        return saveArchivePage(page, older, archive, nullptr);
    ImArchiveProgress progress = archiveProgress(archive);
    progress.position = position;
    return saveArchivePage(page, older, archive, &progress);
}

std::optional<QList<ImMessage>> ImStore::saveArchivePage(const QList<ArchivedMessage> &page,
                                                         const QString &archive,
                                                         const ImArchiveProgress &progress, bool older)
{
    return saveArchivePage(page, older, archive, &progress);
}

std::optional<QList<ImMessage>> ImStore::saveArchivePage(const QList<ArchivedMessage> &page, bool older,
                                                         const QString &archive,
                                                         const ImArchiveProgress *progress)
{
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return std::nullopt;
    QList<ImMessage> added;
    // An older page goes in from its newest message, each below the one before.
    for (qsizetype i = 0; i < page.size(); ++i) {
        const ArchivedMessage &entry = page[older ? page.size() - 1 - i : i];
        if (!isStorable(entry.message))
            continue;
        const QVariantList key = keyValues(ImMessageKey::of(entry.message));
        Statement known(*this, QStringLiteral("SELECT 1 FROM messages WHERE ") + kByKey);
        if (!known.bindAll(key).exec())
            return std::nullopt;
        if (known.next()) {
            Statement(*this, QStringLiteral("UPDATE messages SET archive_id = ? WHERE %1 AND "
                                            "archive_id IS NULL")
                                 .arg(kByKey))
                .bind(entry.archiveId)
                .bindAll(key)
                .exec();
            continue;
        }
        if (!insertMessage(entry.message, older) ||
            !Statement(*this, QStringLiteral("UPDATE messages SET archive_id = ? WHERE ") + kByKey)
                 .bind(entry.archiveId.isEmpty() ? QVariant() : QVariant(entry.archiveId))
                 .bindAll(key)
                 .exec())
            return std::nullopt;
        added.append(entry.message);
    }
    if (older)
        std::reverse(added.begin(), added.end());
    const QHash<QString, ImArchiveProgress> noted = m_notedProgress;
    if (progress)
        m_notedProgress.insert(archive, *progress);
    if (!transaction.commit()) {
        m_notedProgress = noted;
        return std::nullopt;
    }
    return added;
}

std::optional<ImMessage> ImStore::message(const ImMessageKey &key)
{
    Statement statement(*this,
                        QStringLiteral("SELECT %1 FROM messages WHERE %2").arg(kMessageColumns, kByKey));
    if (!statement.bindAll(keyValues(key)).exec() || !statement.query().next())
        return std::nullopt;
    return messageFrom(statement.query());
}

std::optional<ImMessage> ImStore::firstMessageWithId(const QString &messageId)
{
    Statement statement(*this, QStringLiteral("SELECT %1 FROM messages WHERE message_id = ? ORDER BY rowid "
                                              "LIMIT 1")
                                   .arg(kMessageColumns));
    if (!statement.bind(messageId).exec() || !statement.query().next())
        return std::nullopt;
    return messageFrom(statement.query());
}

bool ImStore::updateMessage(const ImMessage &message)
{
    if (!ImStore::message(ImMessageKey::of(message)))
        return false;
    return saveMessage(message);
}

bool ImStore::removeMessage(const ImMessageKey &key)
{
    Statement statement(*this, QStringLiteral("DELETE FROM messages WHERE ") + kByKey);
    return statement.bindAll(keyValues(key)).exec() && statement.query().numRowsAffected() > 0;
}

int ImStore::removeMessages(const QString &chatter, int type)
{
    Statement statement(*this, QStringLiteral("DELETE FROM messages WHERE chatter = ? AND type = ?"));
    return statement.bind(chatter).bind(type).exec() ? statement.query().numRowsAffected() : 0;
}

QList<ImMessage> ImStore::messagesBefore(const QString &chatter, int type, qint64 beforeTime, int count)
{
    QList<ImMessage> page;
    if (count <= 0)
        return page;
    // Newest first through the index, then turned round.
    static const QString select = QStringLiteral("SELECT %1 FROM messages WHERE chatter = ? AND type = ? AND "
                                                 "time_ms < ? ORDER BY time_ms DESC, rowid DESC LIMIT ?")
                                      .arg(kMessageColumns);
    sqlite3_stmt *statement = libraryStatement(&Prepared::pageOfMessages, select);
    ++m_statementsRun;
    if (!statement)
        return page;
    Binder(statement).text(chatter).integer(type).integer(beforeTime).integer(count);
    page.reserve(count);
    QHash<QString, QVariantMap> exts;
    int step = SQLITE_ROW;
    while ((step = sqlite().sqlite3_step(statement)) == SQLITE_ROW)
        page.append(messageFrom(StatementRow{statement}, &exts));
    if (step != SQLITE_DONE)
        qCWarning(lcImStore).noquote() << "statement failed:" << sqlite().sqlite3_errmsg(m_prepared->handle);
    sqlite().sqlite3_reset(statement);
    sqlite().sqlite3_clear_bindings(statement);
    std::reverse(page.begin(), page.end());
    return page;
}

std::optional<ImMessage> ImStore::latestMessage(const QString &chatter, int type)
{
    Statement statement(*this, QStringLiteral("SELECT %1 FROM messages WHERE chatter = ? AND type = ? "
                                              "ORDER BY time_ms DESC, rowid DESC LIMIT 1")
                                   .arg(kMessageColumns));
    if (!statement.bind(chatter).bind(type).exec() || !statement.query().next())
        return std::nullopt;
    return messageFrom(statement.query());
}

int ImStore::unreadCount(const QString &chatter, int type)
{
    Statement statement(
        *this,
        QStringLiteral("SELECT COUNT(*) FROM messages WHERE chatter = ? AND type = ? AND is_read = 0"));
    if (!statement.bind(chatter).bind(type).exec() || !statement.query().next())
        return 0;
    return statement.query().value(0).toInt();
}

bool ImStore::markRead(const ImMessageKey &key)
{
    Statement statement(*this, QStringLiteral("UPDATE messages SET is_read = 1 WHERE ") + kByKey);
    return statement.bindAll(keyValues(key)).exec() && statement.query().numRowsAffected() > 0;
}

int ImStore::failMessagesInFlight()
{
    Statement statement(*this,
                        QStringLiteral("UPDATE messages SET delivery_state = ? WHERE delivery_state = ?"));
    return statement.bind(int(ImMessage::Failure)).bind(int(ImMessage::Delivering)).exec()
               ? statement.query().numRowsAffected()
               : 0;
}

int ImStore::markAllRead(const QString &chatter, int type)
{
    Statement statement(*this,
                        QStringLiteral("UPDATE messages SET is_read = 1 WHERE chatter = ? AND type = ? "
                                       "AND is_read = 0"));
    return statement.bind(chatter).bind(type).exec() ? statement.query().numRowsAffected() : 0;
}

// Archive positions

ImArchiveProgress ImStore::archiveProgress(const QString &archive)
{
    if (const auto noted = m_notedProgress.constFind(archive); noted != m_notedProgress.cend())
        return noted.value();
    ImArchiveProgress progress;
    Statement position(
        *this, QStringLiteral("SELECT position FROM archive_positions WHERE archive = COALESCE(?, '')"));
    if (position.bind(archive).exec() && position.next())
        progress.position = position.query().value(0).toString();
    Statement spans(*this, QStringLiteral("SELECT newest, oldest, found FROM archive_spans WHERE archive = "
                                          "COALESCE(?, '') ORDER BY place"));
    if (spans.bind(archive).exec()) {
        while (spans.next())
            progress.spans.append({spans.query().value(0).toString(), spans.query().value(1).toString(),
                                   spans.query().value(2).toInt()});
    }
    return progress;
}

QString ImStore::archivePosition(const QString &archive)
{
    return archiveProgress(archive).position;
}

void ImStore::noteArchivePosition(const QString &archive, const QString &position)
{
    if (position.isEmpty() || !isOpen())
        return;
    ImArchiveProgress progress = archiveProgress(archive);
    progress.seenLive(position);
    m_notedProgress.insert(archive, progress);
}

bool ImStore::writeNotedProgress()
{
    for (auto it = m_notedProgress.cbegin(); it != m_notedProgress.cend(); ++it) {
        const ImArchiveProgress &progress = it.value();
        if (!progress.position.isEmpty() &&
            !Statement(*this, QStringLiteral("INSERT OR REPLACE INTO archive_positions (archive, position) "
                                             "VALUES (COALESCE(?, ''), ?)"))
                 .bind(it.key())
                 .bind(progress.position)
                 .exec())
            return false;
        if (!Statement(*this, QStringLiteral("DELETE FROM archive_spans WHERE archive = COALESCE(?, '')"))
                 .bind(it.key())
                 .exec())
            return false;
        for (qsizetype place = 0; place < progress.spans.size(); ++place) {
            const ImArchiveProgress::Span &span = progress.spans.at(place);
            if (!Statement(*this, QStringLiteral("INSERT INTO archive_spans (archive, place, newest, oldest, "
                                                 "found) VALUES (COALESCE(?, ''), ?, ?, ?, ?)"))
                     .bind(it.key())
                     .bind(int(place))
                     .bind(span.newest)
                     .bind(span.oldest)
                     .bind(span.found)
                     .exec())
                return false;
        }
    }
    m_notedProgress.clear();
    return true;
}

void ImStore::takeOverArchivePositions(const QString &jsonPath)
{
    QFile file(jsonPath);
    if (!isOpen() || !file.exists())
        return;
    QJsonObject state;
    if (file.size() <= 256 * 1024 && file.open(QIODevice::ReadOnly))
        state = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QHash<QString, QString> positions;
    if (const QString own = state.value(QStringLiteral("last")).toString(); !own.isEmpty())
        positions.insert(QString(), own);
    const QJsonObject rooms = state.value(QStringLiteral("rooms")).toObject();
    for (auto it = rooms.begin(); it != rooms.end(); ++it) {
        if (!it.key().isEmpty() && !it.value().toString().isEmpty())
            positions.insert(it.key(), it.value().toString());
    }
    Transaction transaction(*this);
    for (auto it = positions.cbegin(); it != positions.cend(); ++it)
        Statement(*this, QStringLiteral("INSERT OR IGNORE INTO archive_positions (archive, position) "
                                        "VALUES (COALESCE(?, ''), ?)"))
            .bind(it.key())
            .bind(it.value())
            .exec();
    // The file goes once its positions are kept: a later version never reads it again.
    if (transaction.commit())
        QFile::remove(jsonPath);
}

QString ImStore::oldestArchiveId(const QString &chatter, int type)
{
    Statement statement(*this,
                        QStringLiteral("SELECT archive_id FROM messages WHERE chatter = ? AND type = ? "
                                       "AND archive_id IS NOT NULL ORDER BY time_ms, rowid LIMIT 1"));
    if (!statement.bind(chatter).bind(type).exec() || !statement.next())
        return {};
    return statement.query().value(0).toString();
}

// Groups and chat rooms

void ImStore::saveGroups(const QList<ImGroup> &groups)
{
    Transaction transaction(*this);
    for (const ImGroup &group : groups) {
        if (group.groupId.isEmpty() || group.groupSubject.isEmpty())
            continue;
        Statement(*this, QStringLiteral("INSERT INTO groups (group_id, subject) VALUES (?, ?) "
                                        "ON CONFLICT (group_id) DO UPDATE SET subject = excluded.subject"))
            .bind(group.groupId)
            .bind(group.groupSubject)
            .exec();
    }
    transaction.commit();
}

QList<ImGroup> ImStore::groups()
{
    QList<ImGroup> result;
    Statement statement(*this, QStringLiteral("SELECT group_id, subject FROM groups ORDER BY rowid"));
    if (!statement.exec())
        return result;
    while (statement.query().next())
        result.append(ImGroup{statement.query().value(0).toString(), statement.query().value(1).toString()});
    return result;
}

QString ImStore::groupSubject(const QString &groupId)
{
    Statement statement(*this, QStringLiteral("SELECT subject FROM groups WHERE group_id = ?"));
    if (!statement.bind(groupId).exec() || !statement.next())
        return {};
    return statement.query().value(0).toString();
}

void ImStore::saveChatroom(const ImChatroom &chatroom)
{
    Statement(*this, QStringLiteral("INSERT OR REPLACE INTO chatrooms (chatroom_id, subject) VALUES (?, ?)"))
        .bind(chatroom.chatroomId)
        .bind(chatroom.chatroomSubject)
        .exec();
}

bool ImStore::removeChatroom(const QString &chatroomId)
{
    Statement statement(*this, QStringLiteral("DELETE FROM chatrooms WHERE chatroom_id = ?"));
    return statement.bind(chatroomId).exec() && statement.query().numRowsAffected() > 0;
}

std::optional<ImChatroom> ImStore::chatroom(const QString &chatroomId)
{
    Statement statement(*this,
                        QStringLiteral("SELECT chatroom_id, subject FROM chatrooms WHERE chatroom_id = ?"));
    if (!statement.bind(chatroomId).exec() || !statement.query().next())
        return std::nullopt;
    return ImChatroom{statement.query().value(0).toString(), statement.query().value(1).toString()};
}

} // namespace platform
