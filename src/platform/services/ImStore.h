#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QString>

#include "platform/foundation/SqliteDatabase.h"
#include "platform/services/ImArchiveProgress.h"
#include "platform/services/ImChatroom.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImGroup.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageKey.h"

struct sqlite3_stmt;

namespace platform {

// The messages, conversations, groups and chat rooms of one signed-in account, in one SQLite file
// under the app home's Library. A message keeps its first body (the app sends one body a message).
// Pages are read by the index on (conversation, time); unread counts and read marks by an index of the
// unread messages alone, so opening a chat costs the same however long its history. The store belongs
// to the main thread; what it answers are copies, so work done elsewhere gets a snapshot. A damaged file
// is set aside by SqliteDatabase and the store starts empty; one that cannot be opened now (a full
// disk, an I/O error) is left as it is and open() fails.
//
// Each statement is prepared once per open file. A write is one transaction, however many statements it
// takes, and a batch (a page of the server's archive, say) is one transaction with the archive position
// it reaches, so the position is never ahead of the messages kept. The file is in WAL mode with
// synchronous=NORMAL: a commit reaches the operating system before the call returns, so a crash of
// the app loses nothing written; the log is flushed to the disk at each checkpoint, not at each commit.
class ImStore
{
public:
    // A message of a server's archive with the archive's id of it.
    struct ArchivedMessage
    {
        ImMessage message;
        QString archiveId;
    };

    ImStore();
    ~ImStore();
    ImStore(const ImStore &) = delete;
    ImStore &operator=(const ImStore &) = delete;

    static constexpr int kSchemaVersion = 5;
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

    // Runs `writes` in one transaction: what they write is committed together, once, at the end.
    bool inOneTransaction(const std::function<void()> &writes);

    // Messages. A message is kept under its key (ImMessageKey): its conversation, its author there and
    // its id. save() adds it or replaces the one of the same key and makes the conversation, in one
    // transaction; a message of another author or conversation with the same id is another message.
    bool saveMessage(const ImMessage &message);
    // Saves `messages` in one transaction; a message without an id or a chatter is left out. False,
    // with nothing saved, when the transaction fails.
    bool saveMessages(const QList<ImMessage> &messages);
    // Keeps a page of an archive in one transaction with the position `archive` reaches (left as it is
    // when `position` is empty). A message kept already stays as it is (it only learns its archive id);
    // one without an id or a chatter is left out. Answers the messages newly kept, in the page's order;
    // nullopt, with nothing kept and the position unchanged, when the transaction fails. A page `older`
    // than everything kept (archives are read back from the newest) goes before the kept messages
    // among messages of the same time: the archive's times are whole seconds.
    std::optional<QList<ImMessage>> saveArchivePage(const QList<ArchivedMessage> &page,
                                                    const QString &archive, const QString &position,
                                                    bool older = false);
    // The same, with how far `archive` has been read once the page is kept (its position and spans).
    std::optional<QList<ImMessage>> saveArchivePage(const QList<ArchivedMessage> &page,
                                                    const QString &archive, const ImArchiveProgress &progress,
                                                    bool older = false);
    std::optional<ImMessage> message(const ImMessageKey &key);
    // The message kept first with `messageId`, whoever wrote it and wherever: for a look at the store
    // (tests, tools), never to find what a peer's id names.
    std::optional<ImMessage> firstMessageWithId(const QString &messageId);
    // Replaces a kept message (the one of its key); false when it is not kept.
    bool updateMessage(const ImMessage &message);
    bool removeMessage(const ImMessageKey &key);
    int removeMessages(const QString &chatter, int type);
    // Turns every message still Delivering into Failure; how many there were.
    int failMessagesInFlight();
    // At most `count` messages strictly older than `beforeTime`, oldest first.
    QList<ImMessage> messagesBefore(const QString &chatter, int type, qint64 beforeTime, int count);
    std::optional<ImMessage> latestMessage(const QString &chatter, int type);
    int unreadCount(const QString &chatter, int type);
    bool markRead(const ImMessageKey &key);
    int markAllRead(const QString &chatter, int type);

    // How far a server's archive has been read ("" for the account's own, a room id for a room's).
    ImArchiveProgress archiveProgress(const QString &archive);
    // The last entry read of it, with everything before.
    QString archivePosition(const QString &archive);
    // Notes an entry of the archive that came live; it is written with the store's next transaction,
    // or at close. While spans read wait for the gaps below them, it moves the newest span's top, never
    // the position: that stays before what was not read.
    void noteArchivePosition(const QString &archive, const QString &position);
    // Takes over the positions an earlier version kept in a JSON file ({"last": own archive's,
    // "rooms": {room id: room archive's}}) where the store has none, and removes the file.
    void takeOverArchivePositions(const QString &jsonPath);
    // The archive id of the oldest message of a conversation that has one; empty when none has.
    QString oldestArchiveId(const QString &chatter, int type);

    // Each group's name as it was last given: a group the user has left keeps the one it had. A group
    // given without a name keeps its name.
    void saveGroups(const QList<ImGroup> &groups);
    // Every group named so far, in the order first named.
    QList<ImGroup> groups();
    // The last name of a group; empty when none was given.
    QString groupSubject(const QString &groupId);
    void saveChatroom(const ImChatroom &chatroom);
    bool removeChatroom(const QString &chatroomId);
    std::optional<ImChatroom> chatroom(const QString &chatroomId);

    // How many statements the store has run since it was made: lets callers see what an operation
    // costs in round trips to SQLite.
    qint64 statementsRun() const { return m_statementsRun; }
    // How many transactions it has committed (a nested one counts with the one around it).
    qint64 transactionsCommitted() const { return m_transactionsCommitted; }

private:
    class Statement;
    class Transaction;
    struct Prepared;
    sqlite3_stmt *libraryStatement(sqlite3_stmt *Prepared::*slot, const QString &text);
    bool runLibraryStatement(sqlite3_stmt *statement);
    bool insertMessage(const ImMessage &message, bool first = false);
    std::optional<QList<ImMessage>> saveArchivePage(const QList<ArchivedMessage> &page, bool older,
                                                    const QString &archive,
                                                    const ImArchiveProgress *progress);
    bool writeNotedProgress();

    SqliteDatabase m_database;
    std::unique_ptr<Prepared> m_prepared; // the statements prepared on the open file, by their text
    int m_transactionDepth = 0;
    QHash<QString, ImArchiveProgress> m_notedProgress; // archive -> progress to write with the next commit
    qint64 m_statementsRun = 0;
    qint64 m_transactionsCommitted = 0;
};

} // namespace platform
