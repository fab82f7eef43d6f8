#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/services/ImCallListener.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImMessageLedger.h"
#include "platform/services/ImStore.h"
#include "platform/services/ListenerList.h"

namespace platform {

// An instant-messaging client that keeps the signed-in account's messages on the device. It holds the
// store, the listener lists and the ledger over them, and answers the operations that only read or
// change what the store keeps, the same whatever carries the messages. A client built on it adds its
// transport: signing in (which opens the ledger), sending, receiving, files, rooms, calls and read
// marks. While no store is open the store's operations do nothing and answer nothing.
class StoredImClient : public ImClient
{
public:
    QString lastKnownGroupName(const QString &groupId) const override;
    QList<ImConversation> conversations() const override;
    ImConversation conversationForChatter(const QString &chatter, int type) override;
    bool removeConversationByChatter(const QString &chatter, bool deleteMessages) override;
    void removeConversationsByChatters(const QStringList &chatters, bool deleteMessages) override;

    QList<ImMessage> loadMessagesBefore(const QString &chatter, int type, qint64 beforeTime,
                                        int count) const override;
    bool markMessageAsRead(const ImMessage &message) override;
    bool markAllMessagesAsRead(const QString &chatter, int type) override;
    bool insertMessageToConversation(const ImMessage &message) override;
    bool updateMessageExtToDB(const ImMessage &message) override;
    bool removeMessage(const ImMessage &message) override;
    bool removeAllMessages(const QString &chatter, int type) override;

    // Only a kept one-to-one message that a peer sent is acknowledged, and only to that peer.
    void sendReadAckForMessage(const ImMessage &message) override;

    void addChatListener(ImChatListener *listener) override;
    void removeChatListener(ImChatListener *listener) override;
    void addCallListener(ImCallListener *listener) override;
    void removeCallListener(ImCallListener *listener) override;

protected:
    // `later` runs a call on a later turn of the main thread's event loop (the ledger reports through it).
    explicit StoredImClient(ImMessageLedger::Later later);

    // Tells the sender of `kept`, a received one-to-one message now marked acknowledged, that the user
    // read it.
    virtual void transmitReadAck(const ImMessage &kept) = 0;
    // Keeps the names of `groups` as their last known ones.
    void keepGroupNames(const QList<ImGroup> &groups);

    mutable ImStore m_store;
    ListenerList<ImChatListener> m_chatListeners;
    ListenerList<ImCallListener> m_callListeners;
    // The message work over m_store and m_chatListeners; declared after both.
    ImMessageLedger m_messages;
};

} // namespace platform
