#pragma once

#include <optional>

#include <QList>
#include <QString>

#include "core/chat/ChatRow.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageKey.h"

namespace platform {
class ImClient;
}

// The message pipeline of one chat screen without its table: the messages held (oldest first) and the
// rows drawn from them, a time row wherever the conversation jumps by more than a minute from the time
// mark (the time of the last time row made). Each message row's sender (name and photo) is filled from
// the chat-user cache, which holds only the bureau's records: a message's extension names nobody.
//
// Invariant: one message row per held message, in the same order, with time rows between them, except
// for the newest messages appended whose rows are not made yet. The screen owns one of these on the
// main thread and changes it only there.
class ChatMessageRows
{
public:
    // A message further than this from the time mark (either way) gets a time row; exactly this far
    // does not.
    static constexpr qint64 kTimeRowThresholdMSecs = 60000;

    explicit ChatMessageRows(platform::ImClient &client);

    const QList<platform::ImMessage> &messages() const { return m_messages; }
    const QList<ChatRow> &rows() const { return m_rows; }
    std::optional<qint64> timeMark() const { return m_timeMark; }
    // Unset, the next message formatted always gets a time row.
    void clearTimeMark() { m_timeMark.reset(); }

    // Whether a message at `timestamp` (ms) needs a time row against `mark`.
    static bool needsTimeRow(std::optional<qint64> mark, qint64 timestamp);

    // Rows for messages in order, advancing the time mark.
    QList<ChatRow> formatMessages(QList<platform::ImMessage> messages);
    QList<ChatRow> formatMessage(platform::ImMessage message);
    // The row model of a message, with the sender's name and photo from the cache; the sender of a
    // received message is asked of the bureau (QVChatUserRefresh).
    MessageModel modelWithMessage(platform::ImMessage &message) const;
    // Fills the sender's name and photo again from the cache into the rows of `loginUser`'s messages
    // (after the cache took a newer record of the user); returns those rows.
    QList<int> refillSender(const QString &loginUser);

    // The first page: replaces messages and rows, formatted from the current mark.
    void replaceWithPage(const QList<platform::ImMessage> &page);
    // An older page on top. A time text at the seam equal to the current first row replaces it once;
    // the mark then moves to the newest held message. Returns the number of rows held before, so that
    // row (rows - returned - 1) is the newest of the inserted ones.
    int prependPage(const QList<platform::ImMessage> &page);
    // A new message at the end: held at once; its rows come from appendRowsOfNewMessages.
    void appendMessage(const platform::ImMessage &message) { m_messages.append(message); }
    // Rows for the held messages that have none yet (those appended since), formatted as they stand
    // now and appended in order, from the time mark; answers how many rows were appended.
    int appendRowsOfNewMessages();
    // All rows made again from the held messages, from an unset mark.
    void rebuild();
    void clear();

    // A message is found by its key (its author and id in the conversation): a message of another
    // author with the same id is another message, with a row of its own.
    // The row of the message, or -1.
    int rowOfMessage(const platform::ImMessageKey &key) const;
    void replaceModel(int row, const MessageModel &model);
    // Sets a held message's delivery or read state, in the list and in its row when it has one yet;
    // true when a row changed.
    bool setDeliveryState(const platform::ImMessageKey &key, int state);
    bool setReadAcked(const platform::ImMessageKey &key);
    std::optional<platform::ImMessage> heldMessage(const platform::ImMessageKey &key) const;
    // Puts a changed copy of a held message (a new extension, a downloaded attachment) in place of
    // the held one of its key, so rows made again from it show the change; false when it is not held.
    bool replaceHeldMessage(const platform::ImMessage &message);

    // The rows that go when the message of `row` is deleted: that row, and the time row above it when
    // no message is left under that time row. Empty for a time row or a row out of range.
    static QList<int> rowsToDelete(const QList<ChatRow> &rows, int row);
    // Removes the message of `row` with the rows above; returns the rows removed.
    QList<int> removeMessageAt(int row);

private:
    static void fillSender(MessageModel &model);

    platform::ImClient &m_client;
    QList<platform::ImMessage> m_messages;
    QList<ChatRow> m_rows;
    std::optional<qint64> m_timeMark;
};
