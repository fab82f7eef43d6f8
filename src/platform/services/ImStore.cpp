#include "platform/services/ImStore.h"

#include <algorithm>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include "platform/foundation/AppHome.h"

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcImStore, "qindra.services.imstore", QtInfoMsg)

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
    };
    return steps;
}

const QString kMessageColumns = QStringLiteral(
    "message_id, chatter, type, sender, receiver, group_sender, time_ms, kind, delivery_state, is_read, "
    "read_acked, delivery_acked, encrypted, text, display_name, local_path, remote_path, "
    "thumbnail_local_path, thumbnail_remote_path, width, height, file_length, duration, attachment_status, "
    "thumbnail_status, latitude, longitude, address, ext");

QVariantList messageValues(const ImMessage &message)
{
    const ImMessageBody body = message.bodies.isEmpty() ? ImMessageBody() : message.bodies.first();
    const QString ext =
        message.ext.isEmpty()
            ? QString()
            : QString::fromUtf8(
                  QJsonDocument(QJsonObject::fromVariantMap(message.ext)).toJson(QJsonDocument::Compact));
    return {message.messageId,
            message.conversationChatter,
            message.messageType,
            message.from,
            message.to,
            message.groupSenderName,
            message.timestamp,
            message.bodies.isEmpty() ? 0 : body.type,
            message.deliveryState,
            message.isRead,
            message.isReadAcked,
            message.isDeliveryAcked,
            message.isEncrypted,
            body.text,
            body.displayName,
            body.localPath,
            body.remotePath,
            body.thumbnailLocalPath,
            body.thumbnailRemotePath,
            body.width,
            body.height,
            body.fileLength,
            body.duration,
            body.attachmentDownloadStatus,
            body.thumbnailDownloadStatus,
            body.latitude,
            body.longitude,
            body.address,
            ext};
}

ImMessage messageFrom(const QSqlQuery &query)
{
    ImMessage message;
    message.messageId = query.value(0).toString();
    message.conversationChatter = query.value(1).toString();
    message.messageType = query.value(2).toInt();
    message.from = query.value(3).toString();
    message.to = query.value(4).toString();
    message.groupSenderName = query.value(5).toString();
    message.timestamp = query.value(6).toLongLong();
    const int kind = query.value(7).toInt();
    message.deliveryState = query.value(8).toInt();
    message.isRead = query.value(9).toBool();
    message.isReadAcked = query.value(10).toBool();
    message.isDeliveryAcked = query.value(11).toBool();
    message.isEncrypted = query.value(12).toBool();
    if (kind != 0) {
        ImMessageBody body;
        body.type = kind;
        body.text = query.value(13).toString();
        body.displayName = query.value(14).toString();
        body.localPath = query.value(15).toString();
        body.remotePath = query.value(16).toString();
        body.thumbnailLocalPath = query.value(17).toString();
        body.thumbnailRemotePath = query.value(18).toString();
        body.width = query.value(19).toInt();
        body.height = query.value(20).toInt();
        body.fileLength = query.value(21).toLongLong();
        body.duration = query.value(22).toInt();
        body.attachmentDownloadStatus = query.value(23).toInt();
        body.thumbnailDownloadStatus = query.value(24).toInt();
        body.latitude = query.value(25).toDouble();
        body.longitude = query.value(26).toDouble();
        body.address = query.value(27).toString();
        message.bodies = {body};
    }
    const QByteArray ext = query.value(28).toString().toUtf8();
    if (!ext.isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(ext);
        if (document.isObject())
            message.ext = document.object().toVariantMap();
    }
    return message;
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
    for (const QString &column : kMessageColumns.split(QStringLiteral(", ")).mid(1))
        updates << QStringLiteral("%1 = excluded.%1").arg(column);
    return QStringLiteral("INSERT INTO messages (%1) VALUES (%2) ON CONFLICT (message_id) DO UPDATE SET %3")
        .arg(kMessageColumns, placeholders(29), updates.join(QStringLiteral(", ")));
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
    // The conversation whose row the open transaction has made sure of.
    QPair<QString, int> lastConversation;
};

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
        const QHash<QString, QString> noted = m_store.m_notedPositions;
        if (!m_store.writeNotedPositions() || !Statement(m_store, kRelease).exec()) {
            m_store.m_notedPositions = noted;
            return false; // rolled back when it goes
        }
        m_open = false;
        --m_store.m_transactionDepth;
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
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.@-]")), QStringLiteral("_"));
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
    return true;
}

void ImStore::close()
{
    if (m_prepared && !m_notedPositions.isEmpty()) {
        Transaction transaction(*this);
        transaction.commit();
    }
    m_notedPositions.clear();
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
    // One statement for the whole list: each conversation's unread count and latest message come
    // through the index on (conversation, time), the latest message as ImStore::latestMessage picks it.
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
                                      .arg(kMessageColumns, placeholders(29));
    // A batch's messages are mostly of one conversation: its row is made once.
    const QPair<QString, int> conversation{message.conversationChatter, message.messageType};
    if (!m_prepared || m_prepared->lastConversation != conversation) {
        ensureConversation(conversation.first, conversation.second);
        if (m_prepared && m_transactionDepth > 0)
            m_prepared->lastConversation = conversation;
    }
    return Statement(*this, first ? before : upsert).bindAll(messageValues(message)).exec();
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
    Transaction transaction(*this);
    if (!transaction.isOpen())
        return std::nullopt;
    QList<ImMessage> added;
    // An older page goes in from its newest message, each below the one before.
    for (qsizetype i = 0; i < page.size(); ++i) {
        const ArchivedMessage &entry = page[older ? page.size() - 1 - i : i];
        if (!isStorable(entry.message))
            continue;
        Statement known(*this, QStringLiteral("SELECT 1 FROM messages WHERE message_id = ?"));
        if (!known.bind(entry.message.messageId).exec())
            return std::nullopt;
        if (known.next()) {
            Statement(*this, QStringLiteral("UPDATE messages SET archive_id = ? WHERE message_id = ? AND "
                                            "archive_id IS NULL"))
                .bind(entry.archiveId)
                .bind(entry.message.messageId)
                .exec();
            continue;
        }
        if (!insertMessage(entry.message, older) ||
            !Statement(*this, QStringLiteral("UPDATE messages SET archive_id = ? WHERE message_id = ?"))
                 .bind(entry.archiveId.isEmpty() ? QVariant() : QVariant(entry.archiveId))
                 .bind(entry.message.messageId)
                 .exec())
            return std::nullopt;
        added.append(entry.message);
    }
    if (older)
        std::reverse(added.begin(), added.end());
    const QHash<QString, QString> noted = m_notedPositions;
    if (!position.isEmpty())
        m_notedPositions.insert(archive, position);
    if (!transaction.commit()) {
        m_notedPositions = noted;
        return std::nullopt;
    }
    return added;
}

std::optional<ImMessage> ImStore::message(const QString &messageId)
{
    Statement statement(*this,
                        QStringLiteral("SELECT %1 FROM messages WHERE message_id = ?").arg(kMessageColumns));
    if (!statement.bind(messageId).exec() || !statement.query().next())
        return std::nullopt;
    return messageFrom(statement.query());
}

bool ImStore::updateMessage(const ImMessage &message)
{
    if (!ImStore::message(message.messageId))
        return false;
    return saveMessage(message);
}

bool ImStore::removeMessage(const QString &messageId)
{
    Statement statement(*this, QStringLiteral("DELETE FROM messages WHERE message_id = ?"));
    return statement.bind(messageId).exec() && statement.query().numRowsAffected() > 0;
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
    Statement statement(
        *this, QStringLiteral("SELECT %1 FROM messages WHERE chatter = ? AND type = ? AND time_ms < ? "
                              "ORDER BY time_ms DESC, rowid DESC LIMIT ?")
                   .arg(kMessageColumns));
    if (!statement.bind(chatter).bind(type).bind(beforeTime).bind(count).exec())
        return page;
    while (statement.query().next())
        page.prepend(messageFrom(statement.query()));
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

bool ImStore::markRead(const QString &messageId)
{
    Statement statement(*this, QStringLiteral("UPDATE messages SET is_read = 1 WHERE message_id = ?"));
    return statement.bind(messageId).exec() && statement.query().numRowsAffected() > 0;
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

QString ImStore::archivePosition(const QString &archive)
{
    if (const auto noted = m_notedPositions.constFind(archive); noted != m_notedPositions.cend())
        return noted.value();
    Statement statement(
        *this, QStringLiteral("SELECT position FROM archive_positions WHERE archive = COALESCE(?, '')"));
    if (!statement.bind(archive).exec() || !statement.next())
        return {};
    return statement.query().value(0).toString();
}

void ImStore::noteArchivePosition(const QString &archive, const QString &position)
{
    if (!position.isEmpty() && isOpen())
        m_notedPositions.insert(archive, position);
}

bool ImStore::writeNotedPositions()
{
    for (auto it = m_notedPositions.cbegin(); it != m_notedPositions.cend(); ++it) {
        if (!Statement(*this, QStringLiteral("INSERT OR REPLACE INTO archive_positions (archive, position) "
                                             "VALUES (COALESCE(?, ''), ?)"))
                 .bind(it.key())
                 .bind(it.value())
                 .exec())
            return false;
    }
    m_notedPositions.clear();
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
    Statement(*this, QStringLiteral("DELETE FROM groups")).exec();
    for (const ImGroup &group : groups)
        Statement(*this, QStringLiteral("INSERT OR REPLACE INTO groups (group_id, subject) VALUES (?, ?)"))
            .bind(group.groupId)
            .bind(group.groupSubject)
            .exec();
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
