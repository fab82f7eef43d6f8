/*
 * Keeps a chat's messages together with the rows shown for them, putting time rows where messages
 * lie far enough apart. m_messages and m_rows are separate lists, oldest first, matched by message
 * key; time rows have no message behind them. m_timeMark is the time the next formatted message is
 * measured against and carries over from one formatting call to the next, so the order of calls
 * affects where time rows appear. replaceHeldMessage changes only the message and replaceModel
 * only the row.
 */
#include "core/chat/ChatMessageRows.h"

#include <QSet>

#include <algorithm>

#include "core/VariantValue.h"
#include "core/chat/ChatSendHelper.h"
#include "core/chat/MessageModelManager.h"
#include "core/chat/NSDate_Category.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVChatUserRefresh.h"

ChatMessageRows::ChatMessageRows(platform::ImClient &client) : m_client(client) {}

bool ChatMessageRows::needsTimeRow(std::optional<qint64> mark, qint64 timestamp)
{
    if (!mark)
        return true;
    // The gap counts in both directions, since a page of older messages is measured against a
    // later mark. A gap of exactly the threshold adds no time row.
    const qint64 interval = timestamp - *mark;
    return interval > kTimeRowThresholdMSecs || interval < -kTimeRowThresholdMSecs;
}

QList<ChatRow> ChatMessageRows::formatMessages(QList<platform::ImMessage> messages)
{
    QList<ChatRow> rows;
    for (platform::ImMessage &message : messages)
        rows += formatMessage(message);
    return rows;
}

QList<ChatRow> ChatMessageRows::formatMessage(platform::ImMessage message)
{
    QList<ChatRow> rows;
    // The mark moves only when a time row is added, so the gap is not measured from the previous
    // message. With threshold T, messages at 0, 0.6T and 1.2T get time rows at 0 and 1.2T.
    if (needsTimeRow(m_timeMark, message.timestamp)) {
        rows.append(ChatRow::time(NSDate_Category::formattedTimeFromTimeInterval(message.timestamp)));
        m_timeMark = message.timestamp;
    }
    rows.append(ChatRow::message(modelWithMessage(message)));
    return rows;
}

MessageModel ChatMessageRows::modelWithMessage(platform::ImMessage &message) const
{
    MessageModel model = MessageModelManager::modelWithMessage(message, m_client);
    fillSender(model);
    // Who a sender is comes from the bureau, never from the message's extension: the sender's record
    // is looked up (once a session), and the rows are filled again when a newer one arrives.
    if (!model.isSender)
        QVChatUserRefresh::sharedInstance().refreshUser(model.username);
    return model;
}

void ChatMessageRows::fillSender(MessageModel &model)
{
    QVariantMap record = QVChatUserManager::sharedInstance().chatUserWithloginUser(model.username);
    // The user's own rows do not wait for the cache to hold the user: a call's summary can be the
    // first own row of a chat. The record sent along with the user's messages is the session's.
    if (record.isEmpty() && model.isSender) {
        const QVariantMap own = ChatSendHelper::extUsedInSend();
        // The session's record is used only if it belongs to this username; otherwise the model
        // keeps the name and picture it came with.
        if (QVChatUserManager::isRecordOfUser(own, model.username))
            record = own;
    }
    if (!record.isEmpty()) {
        model.headImageURL = QUrl(QVChatUserManager::headImageUrlWithUserInfo(record));
        model.nickName = VariantValue::textValue(record.value(QStringLiteral("name")));
    }
}

QList<int> ChatMessageRows::refillSender(const QString &loginUser)
{
    QList<int> changed;
    if (loginUser.isEmpty())
        return changed;
    for (int i = 0; i < m_rows.size(); ++i) {
        // The time test must come first, because a time row has no model to read.
        if (m_rows[i].isTime() || m_rows[i].model->username != loginUser)
            continue;
        fillSender(*m_rows[i].model);
        changed << i;
    }
    return changed;
}

void ChatMessageRows::replaceWithPage(const QList<platform::ImMessage> &page)
{
    m_messages = page;
    m_rows = formatMessages(page);
}

int ChatMessageRows::prependPage(const QList<platform::ImMessage> &page)
{
    if (page.isEmpty())
        return int(m_rows.size());
    m_messages = page + m_messages;
    QList<ChatRow> rows = formatMessages(page);
    // When the new rows already show the text of the old top time row, that row is dropped so the
    // same time is not repeated.
    if (!m_rows.isEmpty() && m_rows.first().isTime()) {
        const QString seam = m_rows.first().timeText;
        const bool repeated = std::any_of(rows.cbegin(), rows.cend(), [&](const ChatRow &row) {
            return row.isTime() && row.timeText == seam;
        });
        if (repeated)
            m_rows.removeFirst();
    }
    // Counted after the possible removal, so it is the number of old rows that now stand below the
    // new ones.
    const int held = int(m_rows.size());
    m_rows = rows + m_rows;
    // Formatting the older page may have moved the mark back. It is set to the newest held
    // message, so that the next appended one is measured from there.
    m_timeMark = m_messages.last().timestamp;
    return held;
}

int ChatMessageRows::appendRowsOfNewMessages()
{
    // The messages without rows are the newest: every other change makes the rows of all it holds. A
    // message appended and then loaded again with a page from the store (it was kept before the page
    // was read) is held twice but has its row already.
    QSet<platform::ImMessageKey> withRows;
    for (const ChatRow &row : std::as_const(m_rows))
        if (!row.isTime())
            withRows.insert(row.model->key());
    // Walks back from the end to the last message that has a row. With messages A, B, C, D and
    // rows for A and B, first goes from 4 to 2, and C and D are formatted.
    qsizetype first = m_messages.size();
    while (first > 0 && !withRows.contains(platform::ImMessageKey::of(m_messages[first - 1])))
        --first;
    if (first == m_messages.size())
        return 0;
    const QList<ChatRow> rows = formatMessages(m_messages.mid(first));
    m_rows.append(rows);
    return int(rows.size());
}

void ChatMessageRows::rebuild()
{
    // Without the reset the first message would be measured against the mark left by the last run
    // and could lose its time row.
    m_timeMark.reset();
    m_rows = formatMessages(m_messages);
}

void ChatMessageRows::clear()
{
    m_messages.clear();
    m_rows.clear();
    m_timeMark.reset();
}

int ChatMessageRows::rowOfMessage(const platform::ImMessageKey &key) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].model && m_rows[i].model->key() == key)
            return i;
    }
    return -1;
}

void ChatMessageRows::replaceModel(int row, const MessageModel &model)
{
    if (row >= 0 && row < m_rows.size() && !m_rows[row].isTime())
        m_rows[row].model = model;
}

bool ChatMessageRows::setDeliveryState(const platform::ImMessageKey &key, int state)
{
    // The loop does not stop at a match, since a message can be held twice. The held copies are
    // updated even when there is no row and the result is false.
    for (platform::ImMessage &message : m_messages) {
        if (platform::ImMessageKey::of(message) == key)
            message.deliveryState = state;
    }
    const int row = rowOfMessage(key);
    if (row < 0)
        return false;
    m_rows[row].model->message.deliveryState = state;
    return true;
}

bool ChatMessageRows::setReadAcked(const platform::ImMessageKey &key)
{
    for (platform::ImMessage &message : m_messages) {
        if (platform::ImMessageKey::of(message) == key)
            message.isReadAcked = true;
    }
    const int row = rowOfMessage(key);
    if (row < 0)
        return false;
    // The row's model has its own copy of the message, which the loop above does not reach.
    m_rows[row].model->message.isReadAcked = true;
    return true;
}

bool ChatMessageRows::replaceHeldMessage(const platform::ImMessage &message)
{
    const platform::ImMessageKey key = platform::ImMessageKey::of(message);
    for (platform::ImMessage &held : m_messages) {
        if (platform::ImMessageKey::of(held) == key) {
            held = message;
            return true;
        }
    }
    return false;
}

std::optional<platform::ImMessage> ChatMessageRows::heldMessage(const platform::ImMessageKey &key) const
{
    for (const platform::ImMessage &message : m_messages) {
        if (platform::ImMessageKey::of(message) == key)
            return message;
    }
    return std::nullopt;
}

QList<int> ChatMessageRows::rowsToDelete(const QList<ChatRow> &rows, int row)
{
    if (row < 0 || row >= rows.size() || rows[row].isTime())
        return {};
    QList<int> doomed{row};
    // A time row goes along only if no other message stands under it. In time, message, time,
    // message, deleting row 1 gives 0 and 1; in time, message, message it gives just 1.
    const bool timeAbove = row > 0 && rows[row - 1].isTime();
    const bool nothingBelow = row + 1 >= rows.size() || rows[row + 1].isTime();
    // Put in front to keep the indexes ascending, which removeMessageAt relies on.
    if (timeAbove && nothingBelow)
        doomed.prepend(row - 1);
    return doomed;
}

QList<int> ChatMessageRows::removeMessageAt(int row)
{
    const QList<int> doomed = rowsToDelete(m_rows, row);
    if (doomed.isEmpty())
        return doomed;
    // Read before any row is removed, as the index would then point to another row.
    const platform::ImMessageKey key = m_rows[row].model->key();
    m_messages.erase(
        std::remove_if(m_messages.begin(), m_messages.end(),
                       [&](const platform::ImMessage &m) { return platform::ImMessageKey::of(m) == key; }),
        m_messages.end());
    // Goes from the highest index down, so that a removal does not shift the indexes still to
    // come: for 0 and 1, row 1 goes first.
    for (auto it = doomed.crbegin(); it != doomed.crend(); ++it)
        m_rows.removeAt(*it);
    return doomed;
}
