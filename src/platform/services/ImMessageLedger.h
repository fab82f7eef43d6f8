#pragma once

#include <functional>
#include <optional>

#include <QList>
#include <QString>

#include "platform/services/ImChatListener.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImStore.h"
#include "platform/services/ListenerList.h"

namespace platform {

// The message work an instant-messaging client does whatever carries its messages: keeping sent and
// received messages in the signed-in account's store, moving a send from Delivering to Delivered or
// Failure, the read and delivery marks peers send back, unread counts, and telling the chat listeners
// and the caller's completion. A client keeps only its transport and calls in here.
//
// The store and the listener list stay the client's (the store also keeps its groups and chat rooms,
// the listeners hear its other events too); the ledger works on them. What is reported "later" goes
// through the client's queue, so it never arrives inside the call that caused it. While no store is
// open every operation does nothing and answers nothing. Main thread only.
class ImMessageLedger
{
public:
    using Later = std::function<void(std::function<void()>)>;

    ImMessageLedger(ImStore &store, const ListenerList<ImChatListener> &listeners, Later later);

    // Opens the store of `username`. Sends are waited for only while the store is open, so a message
    // still Delivering in a store just opened was on its way when the process ended: whether it reached
    // the peer is unknown, so it is failed, which offers the resend (a resend keeps its id, so a peer
    // that has it already keeps one copy). False when the store cannot be opened.
    bool open(const QString &username);
    void close();
    bool isOpen() const;
    // The account whose store is open; empty while none is.
    QString username() const { return m_username; }

    // The device's messages and conversations, as ImClient's operations of the same names answer.
    QList<ImConversation> conversations() const;
    // Made on first use; the listeners hear the new list later.
    ImConversation conversationForChatter(const QString &chatter, int type);
    bool removeConversation(const QString &chatter, bool deleteMessages);
    QList<ImMessage> messagesBefore(const QString &chatter, int type, qint64 beforeTime, int count) const;
    bool markRead(const ImMessageKey &key);
    bool markAllRead(const QString &chatter, int type);
    // A message that is not sent (a call summary), kept as it is given.
    bool insert(const ImMessage &message);
    bool updateExt(const ImMessage &message);
    bool remove(const ImMessageKey &key);
    bool removeAll(const QString &chatter, int type);

    // Keeps `message` with its id, conversation and time filled in where it has none (the result in
    // `kept`); true when its conversation is new. The listeners hear nothing.
    bool save(const ImMessage &message, ImMessage *kept = nullptr);
    // Tells the listeners the conversation list when a save made a conversation.
    void notifyConversationsIfNew(bool isNew);
    // save() and notifyConversationsIfNew() together: a message taken in quietly (caught up).
    void keep(const ImMessage &message);
    // Whether the message of `key` is kept; one of another author or conversation with its id is not it.
    bool isKnown(const ImMessageKey &key) const;

    // Sending. The message as `sender` sends it: its id, addresses, time, read and Delivering.
    static ImMessage outgoing(const ImMessage &message, const QString &sender);
    // Keeps an outgoing message once it is accepted for sending: its files measured, a picture given a
    // thumbnail in `attachmentFolder`.
    void keepOutgoing(ImMessage &sending, const QString &attachmentFolder);
    // A send refused before anything was kept: completion and listeners hear it failed, later.
    void refuseSend(const ImMessage &sending, const ImErrorOpt &failure,
                    const ImClient::MessageCompletion &completion);
    // A resend of what is not waiting to be sent (sent, or `onItsWay` still): true, and the completion
    // hears later that nothing went out. `current` gets the kept copy, or `message` when none is kept.
    bool refuseResend(const ImMessage &message, bool onItsWay, const ImClient::MessageCompletion &completion,
                      ImMessage *current);
    // The answer to a send: the kept message moves to Failure (with `failure`) or Delivered, after
    // `onDelivered` has done the transport's part on it, and is kept; none when it was deleted meanwhile.
    std::optional<ImMessage> settleSend(const ImMessageKey &key, const ImErrorOpt &failure,
                                        const std::function<void(ImMessage &)> &onDelivered = {});
    // Tells the progress, the completion and the listeners how a settled send ended; a refusal for
    // forbidden words is also reported by id.
    void reportSent(const ImMessage &message, const ImErrorOpt &failure, const ImClient::Progress &progress,
                    const ImClient::MessageCompletion &completion);

    // Receiving a message as it arrives: false when it was seen before (a resend, a copy: the same key)
    // and it is dropped. A command steers the app and is not kept; any other message is kept and the
    // listeners hear it and the new unread count.
    bool receive(const ImMessage &message);
    // Messages received together (what one read of the connection brought). Those not seen before (in
    // the store, or earlier in the batch) are kept in one transaction; then, in their order, the
    // listeners hear each command (it steers the app and is not kept) and each message kept, after the
    // new conversation list when one was made, and the new unread count once. False when the store
    // could not keep them: nothing of the batch is kept, and the listeners hear only its commands.
    bool receiveTogether(const QList<ImMessage> &messages);
    // Marks of a peer on a one-to-one message this account sent to that very peer; marks of anyone
    // else are ignored (false). Read implies delivered; the listeners hear the read mark.
    bool markDeliveredByPeer(const QString &messageId, const QString &peer);
    bool markReadByPeer(const QString &messageId, const QString &peer);
    // The user read a message. Only a kept one-to-one message that a peer sent is acknowledged: a group
    // or room message, or one of this account's own, has nobody to tell. It is kept marked and answered,
    // so that the client tells its sender; none otherwise, nor when the mark could not be kept.
    std::optional<ImMessage> acknowledgeRead(const ImMessageKey &key);

    // Downloads of a received message's file or thumbnail: the kept message when it has such a file.
    std::optional<ImMessage> fetchable(const ImMessage &message, bool thumbnail) const;
    // A download that cannot start: the completion hears so, later.
    void refuseFetch(const ImMessage &message, const ImClient::MessageCompletion &completion);
    // The file is on its way: its status says so.
    void markFetching(const ImMessage &kept, bool thumbnail);
    // The file arrived at `path`, or failed: the kept message says so, and the progress, the listeners
    // and the completion hear it.
    void finishFetch(ImMessage current, bool thumbnail, const QString &path, const ImErrorOpt &failure,
                     const ImClient::Progress &progress, const ImClient::MessageCompletion &completion);

private:
    std::optional<ImMessage> ownMessageTo(const QString &messageId, const QString &peer) const;
    // Tells the listeners the unread count changed, on a later turn: changes that come together (the
    // messages of a burst marked read one by one) are told once.
    void notifyUnreadLater();

    ImStore &m_store;
    const ListenerList<ImChatListener> &m_listeners;
    Later m_later;
    QString m_username;
    bool m_unreadNoticeDue = false;
};

} // namespace platform
