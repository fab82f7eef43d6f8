/*
 * Implements the stored side of a chat client by passing conversation and message work to the
 * ledger in m_messages, which is built over m_store and the chat listeners. Group names go
 * straight to m_store instead, so those methods check for themselves that the ledger is open.
 * Sending a read acknowledgement joins the two sides: the ledger decides first, and
 * transmitReadAck() follows only if it returns a message.
 */
#include "platform/services/StoredImClient.h"

namespace platform {

StoredImClient::StoredImClient(ImMessageLedger::Later later)
    : m_messages(m_store, m_chatListeners, std::move(later))
{
}

// Groups' names: the client's list holds the user's groups now; the store keeps each one's last name,
// for the conversations of groups left behind.

QString StoredImClient::lastKnownGroupName(const QString &groupId) const
{
    // A closed ledger gives an empty name without touching the store.
    return m_messages.isOpen() ? m_store.groupSubject(groupId) : QString();
}

void StoredImClient::keepGroupNames(const QList<ImGroup> &groups)
{
    // Names that arrive while the ledger is closed are dropped, not queued, so the caller has to
    // pass them again once it is open.
    if (m_messages.isOpen())
        m_store.saveGroups(groups);
}

// Conversations and messages of the store

QList<ImConversation> StoredImClient::conversations() const
{
    return m_messages.conversations();
}

ImConversation StoredImClient::conversationForChatter(const QString &chatter, int type)
{
    return m_messages.conversationForChatter(chatter, type);
}

bool StoredImClient::removeConversationByChatter(const QString &chatter, bool deleteMessages)
{
    return m_messages.removeConversation(chatter, deleteMessages);
}

void StoredImClient::removeConversationsByChatters(const QStringList &chatters, bool deleteMessages)
{
    // Each result is ignored, so a chatter whose removal fails does not stop the ones after it.
    for (const QString &chatter : chatters)
        removeConversationByChatter(chatter, deleteMessages);
}

QList<ImMessage> StoredImClient::loadMessagesBefore(const QString &chatter, int type, qint64 beforeTime,
                                                    int count) const
{
    return m_messages.messagesBefore(chatter, type, beforeTime, count);
}

bool StoredImClient::markMessageAsRead(const ImMessage &message)
{
    // Only the key taken from `message` reaches the ledger; other changes the caller made to its
    // copy have no effect here.
    return m_messages.markRead(ImMessageKey::of(message));
}

bool StoredImClient::markAllMessagesAsRead(const QString &chatter, int type)
{
    return m_messages.markAllRead(chatter, type);
}

bool StoredImClient::insertMessageToConversation(const ImMessage &message)
{
    return m_messages.insert(message);
}

bool StoredImClient::updateMessageExtToDB(const ImMessage &message)
{
    return m_messages.updateExt(message);
}

bool StoredImClient::removeMessage(const ImMessage &message)
{
    return m_messages.remove(ImMessageKey::of(message));
}

bool StoredImClient::removeAllMessages(const QString &chatter, int type)
{
    return m_messages.removeAll(chatter, type);
}

// Read acknowledgements

void StoredImClient::sendReadAckForMessage(const ImMessage &message)
{
    // The message returned by the ledger is transmitted, not the caller's copy; when it returns
    // nothing, no acknowledgement goes out.
    if (const std::optional<ImMessage> kept = m_messages.acknowledgeRead(ImMessageKey::of(message)))
        transmitReadAck(*kept);
}

// Listeners

void StoredImClient::addChatListener(ImChatListener *listener)
{
    // This is the list the ledger was constructed with, whereas call listeners have a list of
    // their own that the ledger is not given.
    m_chatListeners.add(listener);
}

void StoredImClient::removeChatListener(ImChatListener *listener)
{
    m_chatListeners.remove(listener);
}

void StoredImClient::addCallListener(ImCallListener *listener)
{
    m_callListeners.add(listener);
}

void StoredImClient::removeCallListener(ImCallListener *listener)
{
    m_callListeners.remove(listener);
}

} // namespace platform
