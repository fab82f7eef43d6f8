#include "platform/services/ImStore.h"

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

// A prepared statement with its values bound in order; a failure is reported as a warning.
class Statement
{
public:
    Statement(const SqliteDatabase &database, qint64 &run, const QString &text)
        : m_query(database.database()), m_open(database.isOpen())
    {
        ++run;
        m_query.setForwardOnly(true);
        m_prepared = m_open && m_query.prepare(text);
    }
    Statement &bind(const QVariant &value)
    {
        m_query.addBindValue(value);
        return *this;
    }
    Statement &bindAll(const QVariantList &values)
    {
        for (const QVariant &value : values)
            m_query.addBindValue(value);
        return *this;
    }
    bool exec()
    {
        if (m_prepared && m_query.exec())
            return true;
        qCWarning(lcImStore).noquote()
            << "statement failed:"
            << (m_open ? m_query.lastError().text() : QStringLiteral("the store is closed"));
        return false;
    }
    QSqlQuery &query() { return m_query; }

private:
    QSqlQuery m_query;
    bool m_open = false;
    bool m_prepared = false;
};
} // namespace

ImStore::ImStore() = default;
ImStore::~ImStore() = default;

QString ImStore::pathForUser(const QString &username)
{
    // User names are decimal ids; anything else is kept to a safe file name.
    QString safe = username;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.@-]")), QStringLiteral("_"));
    return AppHome::libraryPath() + QStringLiteral("/im/") + safe + QStringLiteral("/messages.sqlite");
}

bool ImStore::open(const QString &path)
{
    return m_database.open(path, upgrades());
}

void ImStore::close()
{
    m_database.close();
}

bool ImStore::isOpen() const
{
    return m_database.isOpen();
}

// Conversations

void ImStore::ensureConversation(const QString &chatter, int type)
{
    Statement(m_database, m_statementsRun,
              QStringLiteral("INSERT OR IGNORE INTO conversations (chatter, type) VALUES (?, ?)"))
        .bind(chatter)
        .bind(type)
        .exec();
}

bool ImStore::hasConversation(const QString &chatter, int type)
{
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("SELECT 1 FROM conversations WHERE chatter = ? AND type = ?"));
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
        m_database, m_statementsRun,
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
    Statement remove(m_database, m_statementsRun,
                     QStringLiteral("DELETE FROM conversations WHERE chatter = ?"));
    if (!remove.bind(chatter).exec())
        return false;
    const bool removed = remove.query().numRowsAffected() > 0;
    if (deleteMessages)
        Statement(m_database, m_statementsRun, QStringLiteral("DELETE FROM messages WHERE chatter = ?"))
            .bind(chatter)
            .exec();
    return removed;
}

// Messages

bool ImStore::saveMessage(const ImMessage &message)
{
    if (message.messageId.isEmpty() || message.conversationChatter.isEmpty())
        return false;
    ensureConversation(message.conversationChatter, message.messageType);
    const QString placeholders = QStringLiteral("?, ").repeated(28) + QStringLiteral("?");
    return Statement(m_database, m_statementsRun,
                     QStringLiteral("INSERT OR REPLACE INTO messages (%1) VALUES (%2)")
                         .arg(kMessageColumns, placeholders))
        .bindAll(messageValues(message))
        .exec();
}

std::optional<ImMessage> ImStore::message(const QString &messageId)
{
    Statement statement(m_database, m_statementsRun,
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
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("DELETE FROM messages WHERE message_id = ?"));
    return statement.bind(messageId).exec() && statement.query().numRowsAffected() > 0;
}

int ImStore::removeMessages(const QString &chatter, int type)
{
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("DELETE FROM messages WHERE chatter = ? AND type = ?"));
    return statement.bind(chatter).bind(type).exec() ? statement.query().numRowsAffected() : 0;
}

QList<ImMessage> ImStore::messagesBefore(const QString &chatter, int type, qint64 beforeTime, int count)
{
    QList<ImMessage> page;
    if (count <= 0)
        return page;
    // Newest first through the index, then turned round.
    Statement statement(
        m_database, m_statementsRun,
        QStringLiteral("SELECT %1 FROM messages WHERE chatter = ? AND type = ? AND time_ms < ? "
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
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("SELECT %1 FROM messages WHERE chatter = ? AND type = ? "
                                       "ORDER BY time_ms DESC, rowid DESC LIMIT 1")
                            .arg(kMessageColumns));
    if (!statement.bind(chatter).bind(type).exec() || !statement.query().next())
        return std::nullopt;
    return messageFrom(statement.query());
}

int ImStore::unreadCount(const QString &chatter, int type)
{
    Statement statement(
        m_database, m_statementsRun,
        QStringLiteral("SELECT COUNT(*) FROM messages WHERE chatter = ? AND type = ? AND is_read = 0"));
    if (!statement.bind(chatter).bind(type).exec() || !statement.query().next())
        return 0;
    return statement.query().value(0).toInt();
}

bool ImStore::markRead(const QString &messageId)
{
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("UPDATE messages SET is_read = 1 WHERE message_id = ?"));
    return statement.bind(messageId).exec() && statement.query().numRowsAffected() > 0;
}

int ImStore::failMessagesInFlight()
{
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("UPDATE messages SET delivery_state = ? WHERE delivery_state = ?"));
    return statement.bind(int(ImMessage::Failure)).bind(int(ImMessage::Delivering)).exec()
               ? statement.query().numRowsAffected()
               : 0;
}

int ImStore::markAllRead(const QString &chatter, int type)
{
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("UPDATE messages SET is_read = 1 WHERE chatter = ? AND type = ? "
                                       "AND is_read = 0"));
    return statement.bind(chatter).bind(type).exec() ? statement.query().numRowsAffected() : 0;
}

// Groups and chat rooms

void ImStore::saveGroups(const QList<ImGroup> &groups)
{
    QSqlDatabase connection = m_database.database();
    connection.transaction();
    Statement(m_database, m_statementsRun, QStringLiteral("DELETE FROM groups")).exec();
    for (const ImGroup &group : groups)
        Statement(m_database, m_statementsRun,
                  QStringLiteral("INSERT OR REPLACE INTO groups (group_id, subject) VALUES (?, ?)"))
            .bind(group.groupId)
            .bind(group.groupSubject)
            .exec();
    connection.commit();
}

QList<ImGroup> ImStore::groups()
{
    QList<ImGroup> result;
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("SELECT group_id, subject FROM groups ORDER BY rowid"));
    if (!statement.exec())
        return result;
    while (statement.query().next())
        result.append(ImGroup{statement.query().value(0).toString(), statement.query().value(1).toString()});
    return result;
}

void ImStore::saveChatroom(const ImChatroom &chatroom)
{
    Statement(m_database, m_statementsRun,
              QStringLiteral("INSERT OR REPLACE INTO chatrooms (chatroom_id, subject) VALUES (?, ?)"))
        .bind(chatroom.chatroomId)
        .bind(chatroom.chatroomSubject)
        .exec();
}

bool ImStore::removeChatroom(const QString &chatroomId)
{
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("DELETE FROM chatrooms WHERE chatroom_id = ?"));
    return statement.bind(chatroomId).exec() && statement.query().numRowsAffected() > 0;
}

std::optional<ImChatroom> ImStore::chatroom(const QString &chatroomId)
{
    Statement statement(m_database, m_statementsRun,
                        QStringLiteral("SELECT chatroom_id, subject FROM chatrooms WHERE chatroom_id = ?"));
    if (!statement.bind(chatroomId).exec() || !statement.query().next())
        return std::nullopt;
    return ImChatroom{statement.query().value(0).toString(), statement.query().value(1).toString()};
}

} // namespace platform
