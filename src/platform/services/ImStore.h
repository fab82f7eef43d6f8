#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "platform/foundation/SqliteDatabase.h"
#include "platform/services/ImChatroom.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImGroup.h"
#include "platform/services/ImMessage.h"

namespace platform {

// The messages, conversations, groups and chat rooms of one signed-in account, in one SQLite file
// under the app home's Library. A message keeps its first body (the app sends one body a message).
// Pages are read by the index on (conversation, time). The store belongs to the main thread; what it
// answers are copies, so work done elsewhere gets a snapshot. A broken file is set aside by
// SqliteDatabase and the store starts empty.
class ImStore
{
public:
    ImStore();
    ~ImStore();
    ImStore(const ImStore &) = delete;
    ImStore &operator=(const ImStore &) = delete;

    static constexpr int kSchemaVersion = 1;
    // Where the store of `username` lives.
    static QString pathForUser(const QString &username);

    bool open(const QString &path);
    void close();
    bool isOpen() const;
    SqliteDatabase &database() { return m_database; }

    // Conversations: the row is made on first use; the list carries each one's latest message and
    // unread count.
    void ensureConversation(const QString &chatter, int type);
    bool hasConversation(const QString &chatter, int type);
    ImConversation conversation(const QString &chatter, int type);
    QList<ImConversation> conversations();
    // Removes the conversations of `chatter` (every type); true when one was there.
    bool removeConversation(const QString &chatter, bool deleteMessages);

    // Messages. save() adds or replaces by message id and makes the conversation.
    bool saveMessage(const ImMessage &message);
    std::optional<ImMessage> message(const QString &messageId);
    // Replaces a kept message; false when it is not kept.
    bool updateMessage(const ImMessage &message);
    bool removeMessage(const QString &messageId);
    int removeMessages(const QString &chatter, int type);
    // Turns every message still Delivering into Failure; how many there were.
    int failMessagesInFlight();
    // At most `count` messages strictly older than `beforeTime`, oldest first.
    QList<ImMessage> messagesBefore(const QString &chatter, int type, qint64 beforeTime, int count);
    std::optional<ImMessage> latestMessage(const QString &chatter, int type);
    int unreadCount(const QString &chatter, int type);
    bool markRead(const QString &messageId);
    int markAllRead(const QString &chatter, int type);

    void saveGroups(const QList<ImGroup> &groups);
    QList<ImGroup> groups();
    void saveChatroom(const ImChatroom &chatroom);
    bool removeChatroom(const QString &chatroomId);
    std::optional<ImChatroom> chatroom(const QString &chatroomId);

    // How many statements the store has prepared since it was made: lets callers see what an
    // operation costs in round trips to SQLite.
    qint64 statementsRun() const { return m_statementsRun; }

private:
    SqliteDatabase m_database;
    qint64 m_statementsRun = 0;
};

} // namespace platform
