/*
 * Keeps the signed-in user's messages and conversations in a store and tells the chat listeners
 * what changed. open() selects the user's store; while none is open, lookups find nothing. A
 * message to be sent is prepared by outgoing(), stored by keepOutgoing(), then settled by
 * settleSend() and announced by reportSent(). Received messages pass a duplicate check and,
 * commands aside, are saved before listeners hear of them. Downloads go from fetchable() through
 * markFetching() to finishFetch(). Some notices are given at once, others are handed to m_later,
 * whose tasks use this ledger and so need it alive when they run.
 */
#include "platform/services/ImMessageLedger.h"

#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include "platform/foundation/Clock.h"
#include "platform/services/ImPictureThumbnail.h"

namespace platform {

namespace {
QString newMessageId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The chatter of a message's conversation: given, or the sender for one-to-one messages.
QString conversationChatterOf(const ImMessage &message)
{
    return message.conversationChatter.isEmpty() ? message.from : message.conversationChatter;
}

// The message as it is kept: its conversation, id and time filled in where it has none.
ImMessage filledIn(const ImMessage &message)
{
    ImMessage filled = message;
    filled.conversationChatter = conversationChatterOf(message);
    // The id is part of the message's key, so it has to be settled before the message is stored or
    // looked up.
    if (filled.messageId.isEmpty())
        filled.messageId = newMessageId();
    if (filled.timestamp == 0)
        filled.timestamp = Clock::nowMSecsSinceEpoch();
    return filled;
}
} // namespace

ImMessageLedger::ImMessageLedger(ImStore &store, const ListenerList<ImChatListener> &listeners, Later later)
    : m_store(store), m_listeners(listeners), m_later(std::move(later))
{
}

bool ImMessageLedger::open(const QString &username)
{
    // The former user's store and name go first, so a failed open leaves no user behind and
    // isOpen() answers false.
    m_store.close();
    m_username.clear();
    if (!m_store.open(ImStore::pathForUser(username)))
        return false;
    m_username = username;
    // Done before anyone reads the store: a message left in the state Delivering would be turned
    // away by refuseResend().
    m_store.failMessagesInFlight();
    return true;
}

void ImMessageLedger::close()
{
    m_store.close();
    m_username.clear();
}

bool ImMessageLedger::isOpen() const
{
    return !m_username.isEmpty() && m_store.isOpen();
}

// The store's messages and conversations

QList<ImConversation> ImMessageLedger::conversations() const
{
    return isOpen() ? m_store.conversations() : QList<ImConversation>();
}

ImConversation ImMessageLedger::conversationForChatter(const QString &chatter, int type)
{
    if (!isOpen() || chatter.isEmpty())
        return ImConversation{chatter, type, 0, std::nullopt};
    // Has to be asked before ensureConversation(), after which the conversation exists either way.
    const bool isNew = !m_store.hasConversation(chatter, type);
    m_store.ensureConversation(chatter, type);
    if (isNew) {
        // The list is taken now and travels with the task, so listeners hear it as it stood at
        // this call, even if conversations change before the task runs.
        const QList<ImConversation> list = conversations();
        m_later([this, list] {
            m_listeners.forEach([&](ImChatListener *l) { l->didUpdateConversationList(list); });
        });
    }
    return m_store.conversation(chatter, type);
}

bool ImMessageLedger::removeConversation(const QString &chatter, bool deleteMessages)
{
    return isOpen() && m_store.removeConversation(chatter, deleteMessages);
}

QList<ImMessage> ImMessageLedger::messagesBefore(const QString &chatter, int type, qint64 beforeTime,
                                                 int count) const
{
    return isOpen() ? m_store.messagesBefore(chatter, type, beforeTime, count) : QList<ImMessage>();
}

bool ImMessageLedger::markRead(const ImMessageKey &key)
{
    if (!isOpen())
        return false;
    const std::optional<ImMessage> kept = m_store.message(key);
    if (!kept)
        return false;
    // The unread notice follows only a real change from unread to read. A message that was already
    // read still gives true, since the result says whether the message exists.
    if (!kept->isRead && m_store.markRead(key))
        notifyUnreadLater();
    return true;
}

bool ImMessageLedger::markAllRead(const QString &chatter, int type)
{
    if (!isOpen())
        return false;
    // Having nothing to mark is no failure: the result is still true, but no notice goes out.
    if (m_store.markAllRead(chatter, type) > 0)
        notifyUnreadLater();
    return true;
}

bool ImMessageLedger::insert(const ImMessage &message)
{
    if (!isOpen() || conversationChatterOf(message).isEmpty())
        return false;
    ImMessage kept;
    // save() returns whether the conversation is new, not whether the write worked. The message is
    // therefore read back, by the key of the filled copy, because the caller's message may have
    // had no id.
    notifyConversationsIfNew(save(message, &kept));
    return m_store.message(ImMessageKey::of(kept)).has_value();
}

bool ImMessageLedger::updateExt(const ImMessage &message)
{
    if (!isOpen())
        return false;
    std::optional<ImMessage> kept = m_store.message(ImMessageKey::of(message));
    if (!kept)
        return false;
    // Only the extension is taken from the caller. The other fields stay as stored, so an outdated
    // copy cannot undo a newer read mark or delivery state.
    kept->ext = message.ext;
    return m_store.updateMessage(*kept);
}

bool ImMessageLedger::remove(const ImMessageKey &key)
{
    return isOpen() && m_store.removeMessage(key);
}

bool ImMessageLedger::removeAll(const QString &chatter, int type)
{
    if (!isOpen())
        return false;
    m_store.removeMessages(chatter, type);
    return true;
}

// Keeping

bool ImMessageLedger::save(const ImMessage &message, ImMessage *kept)
{
    const ImMessage filled = filledIn(message);
    // Asked before the message is saved, because saving would make a new conversation look like an
    // old one.
    const bool isNew = !m_store.hasConversation(filled.conversationChatter, filled.messageType);
    m_store.saveMessage(filled);
    // Written last and from a separate copy, so `kept` may point at `message` itself, as it does
    // in keepOutgoing().
    if (kept)
        *kept = filled;
    return isNew;
}

void ImMessageLedger::notifyConversationsIfNew(bool isNew)
{
    // The list is read from the store only for someone who hears it.
    if (!isNew || m_listeners.count() == 0)
        return;
    const QList<ImConversation> list = conversations();
    m_listeners.forEach([&](ImChatListener *l) { l->didUpdateConversationList(list); });
}

void ImMessageLedger::keep(const ImMessage &message)
{
    notifyConversationsIfNew(save(message));
}

bool ImMessageLedger::isKnown(const ImMessageKey &key) const
{
    // A message without an id cannot be recognised, so it never counts as known.
    return isOpen() && !key.messageId.isEmpty() && m_store.message(key).has_value();
}

// Sending

ImMessage ImMessageLedger::outgoing(const ImMessage &message, const QString &sender)
{
    ImMessage sending = message;
    if (sending.messageId.isEmpty())
        sending.messageId = newMessageId();
    // The two fields fill each other: a message with only `to` set to "u1" gets the conversation
    // "u1", and one with only the conversation gets that as its receiver.
    if (sending.conversationChatter.isEmpty())
        sending.conversationChatter = sending.to;
    if (sending.to.isEmpty())
        sending.to = sending.conversationChatter;
    sending.from = sender;
    // A group or room message names its sender as the room's members see it: the sender's own rows
    // tell themselves by this name.
    if (sending.messageType != ImMessage::Chat)
        sending.groupSenderName = sender;
    if (sending.timestamp == 0)
        sending.timestamp = Clock::nowMSecsSinceEpoch();
    sending.isRead = true;
    sending.deliveryState = ImMessage::Delivering;
    return sending;
}

void ImMessageLedger::keepOutgoing(ImMessage &sending, const QString &attachmentFolder)
{
    // The receiver learns the file's size from the message.
    for (ImMessageBody &body : sending.bodies) {
        // A length of 0 stands for not yet measured; a length the caller has given stays.
        if (body.hasAttachment() && body.fileLength == 0 && !body.localPath.isEmpty())
            body.fileLength = QFileInfo(body.localPath).size();
        // Runs before the save, so that whatever it adds to the body is stored with the message.
        ImPictureThumbnail::addTo(body, attachmentFolder);
    }
    notifyConversationsIfNew(save(sending, &sending));
}

void ImMessageLedger::refuseSend(const ImMessage &sending, const ImErrorOpt &failure,
                                 const ImClient::MessageCompletion &completion)
{
    // Only reports the failure: the completion and the listeners get a copy in the state Failure,
    // and the store is not touched here.
    m_later([this, sending, failure, completion] {
        ImMessage failed = sending;
        failed.deliveryState = ImMessage::Failure;
        if (completion)
            completion(failed, failure);
        m_listeners.forEach([&](ImChatListener *l) { l->didSendMessage(failed, failure); });
    });
}

bool ImMessageLedger::refuseResend(const ImMessage &message, bool onItsWay,
                                   const ImClient::MessageCompletion &completion, ImMessage *current)
{
    // The key is built from the message as outgoing() would send it, with this user as author. A
    // caller's copy that lacks the sender or the conversation still finds its stored message this
    // way.
    const std::optional<ImMessage> kept =
        isOpen() ? m_store.message(ImMessageKey::of(outgoing(message, m_username))) : std::nullopt;
    *current = kept.value_or(message);
    const int state = current->deliveryState;
    // The stored state decides, not the caller's copy. If the copy says Failure (3) but the store
    // says Delivered (2), the resend is refused; `onItsWay` refuses it whatever the state.
    if (!onItsWay && (state == ImMessage::Pending || state == ImMessage::Failure))
        return false;
    // Sent or on its way: sending it again would deliver it twice.
    m_later([unchanged = *current, completion] {
        if (completion)
            completion(unchanged,
                       ImError{ImError::General, QStringLiteral("the message is not waiting to be sent")});
    });
    return true;
}

std::optional<ImMessage> ImMessageLedger::settleSend(const ImMessageKey &key, const ImErrorOpt &failure,
                                                     const std::function<void(ImMessage &)> &onDelivered)
{
    std::optional<ImMessage> kept = isOpen() ? m_store.message(key) : std::nullopt;
    if (!kept)
        return std::nullopt; // deleted while it was on its way
    // Called before the save, so that its changes to the message are written together with the new
    // state.
    if (!failure && onDelivered)
        onDelivered(*kept);
    // A read mark may have come before the answer: that stays.
    kept->deliveryState = failure ? ImMessage::Failure : ImMessage::Delivered;
    m_store.saveMessage(*kept);
    return kept;
}

void ImMessageLedger::reportSent(const ImMessage &message, const ImErrorOpt &failure,
                                 const ImClient::Progress &progress,
                                 const ImClient::MessageCompletion &completion)
{
    // The order is fixed: full progress on success, then the completion, then the listeners.
    if (!failure && progress)
        progress(1.0f);
    if (completion)
        completion(message, failure);
    m_listeners.forEach([&](ImChatListener *l) { l->didSendMessage(message, failure); });
    // For forbidden words listeners get a second call after didSendMessage, this one with only the
    // message's id and chatter.
    if (failure && failure->code == ImError::MessageContainsForbiddenWords) {
        m_listeners.forEach([&](ImChatListener *l) {
            l->didFailToSendMessage(message.messageId, message.conversationChatter, failure);
        });
    }
}

// Receiving

bool ImMessageLedger::receive(const ImMessage &message)
{
    // filledIn() supplies the conversation the stored key has. A message without an id gets a
    // fresh one here, so it is not taken for a duplicate.
    if (!isOpen() || isKnown(ImMessageKey::of(filledIn(message))))
        return false;
    if (message.firstBodyType() == ImMessageBody::Command) {
        // Commands steer the app; they are not kept in a conversation.
        m_listeners.forEach([&](ImChatListener *l) { l->didReceiveCmdMessage(message); });
        return true;
    }
    ImMessage kept;
    // Listeners learn of a new conversation first, then of its message, then of the unread count.
    // They get the filled copy, whose id and time match the store.
    notifyConversationsIfNew(save(message, &kept));
    m_listeners.forEach([&](ImChatListener *l) { l->didReceiveMessage(kept); });
    m_listeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
    return true;
}

// Stores a batch with one write and tells listeners afterwards, in the order of the batch. False
// means that no store was open or the write failed.
bool ImMessageLedger::receiveTogether(const QList<ImMessage> &messages)
{
    if (!isOpen())
        return false;
    QList<ImMessage> toKeep;
    QList<ImMessage> inOrder; // what the listeners hear: the commands and the messages kept
    QSet<ImMessageKey> keys;
    QSet<QPair<QString, int>> conversationsSeen;
    bool isNew = false;
    for (const ImMessage &message : messages) {
        // Without an id, the same message handed over again could not be told from a new one.
        if (message.messageId.isEmpty())
            continue;
        const ImMessage filled = filledIn(message);
        const ImMessageKey key = ImMessageKey::of(filled);
        // The set catches a repeat within the batch, which the store cannot know yet because
        // nothing is saved until the loop ends.
        if (keys.contains(key) || isKnown(key))
            continue;
        keys.insert(key);
        if (message.firstBodyType() == ImMessageBody::Command) {
            inOrder.append(message);
            continue;
        }
        const QPair<QString, int> conversation{filled.conversationChatter, filled.messageType};
        // The store is asked once per conversation: fifty messages of one group cost one lookup.
        if (!conversationsSeen.contains(conversation)) {
            conversationsSeen.insert(conversation);
            isNew = isNew || !m_store.hasConversation(conversation.first, conversation.second);
        }
        toKeep.append(filled);
        inOrder.append(filled);
    }
    // A batch with nothing to store, such as one of commands only, counts as kept. If the write
    // fails, the commands are still passed on, but the messages are not announced.
    const bool kept = toKeep.isEmpty() || m_store.saveMessages(toKeep);
    if (kept)
        notifyConversationsIfNew(isNew);
    for (const ImMessage &message : std::as_const(inOrder)) {
        if (message.firstBodyType() == ImMessageBody::Command)
            m_listeners.forEach([&](ImChatListener *l) { l->didReceiveCmdMessage(message); });
        else if (kept)
            m_listeners.forEach([&](ImChatListener *l) { l->didReceiveMessage(message); });
    }
    if (kept && !toKeep.isEmpty())
        m_listeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
    return kept;
}

void ImMessageLedger::notifyUnreadLater()
{
    // Joins notices: three markRead() calls before the task runs lead to one callback per
    // listener.
    if (m_unreadNoticeDue)
        return;
    m_unreadNoticeDue = true;
    m_later([this] {
        // Cleared before the listeners are called, so a listener that marks something read gets a
        // new notice scheduled.
        m_unreadNoticeDue = false;
        m_listeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
    });
}

std::optional<ImMessage> ImMessageLedger::ownMessageTo(const QString &messageId, const QString &peer) const
{
    if (!isOpen() || messageId.isEmpty() || peer.isEmpty())
        return std::nullopt;
    // With this user as author and the peer as conversation, the key matches only one-to-one
    // messages this user sent to that peer. A receipt naming a group message or one the peer wrote
    // finds nothing.
    return m_store.message(ImMessageKey{peer, ImMessage::Chat, m_username, messageId});
}

bool ImMessageLedger::markDeliveredByPeer(const QString &messageId, const QString &peer)
{
    std::optional<ImMessage> kept = ownMessageTo(messageId, peer);
    if (!kept)
        return false;
    // A repeated receipt writes nothing but still gives true, because the message was found.
    if (!kept->isDeliveryAcked) {
        kept->isDeliveryAcked = true;
        m_store.saveMessage(*kept);
    }
    return true;
}

bool ImMessageLedger::markReadByPeer(const QString &messageId, const QString &peer)
{
    std::optional<ImMessage> kept = ownMessageTo(messageId, peer);
    if (!kept)
        return false;
    kept->isReadAcked = true;
    // A message that was read has also arrived, so this holds even when no delivery receipt came
    // before.
    kept->isDeliveryAcked = true;
    m_store.saveMessage(*kept);
    const ImReadReceipt receipt{messageId, peer, m_username};
    m_listeners.forEach([&](ImChatListener *l) { l->didReceiveHasReadResponse(receipt); });
    return true;
}

std::optional<ImMessage> ImMessageLedger::acknowledgeRead(const ImMessageKey &key)
{
    std::optional<ImMessage> kept =
        isOpen() && !key.messageId.isEmpty() ? m_store.message(key) : std::nullopt;
    // Only a one-to-one message from someone else is acknowledged; group and room messages and the
    // user's own give none.
    if (!kept || kept->messageType != ImMessage::Chat || kept->from == m_username)
        return std::nullopt;
    kept->isReadAcked = true;
    // The mark goes out only once the store says it went: a store that cannot write (a full disk)
    // sends none.
    if (!m_store.saveMessage(*kept))
        return std::nullopt;
    return kept;
}

// Downloads

std::optional<ImMessage> ImMessageLedger::fetchable(const ImMessage &message, bool thumbnail) const
{
    std::optional<ImMessage> kept = isOpen() ? m_store.message(ImMessageKey::of(message)) : std::nullopt;
    // Only the first body counts. A voice clip has an attachment but no thumbnail, so it fits with
    // `thumbnail` false and gives none with it true. The result is the stored message, not the
    // caller's copy.
    const bool fits =
        kept && !kept->bodies.isEmpty() &&
        (thumbnail ? kept->bodies.first().hasThumbnail() : kept->bodies.first().hasAttachment());
    return fits ? kept : std::nullopt;
}

void ImMessageLedger::refuseFetch(const ImMessage &message, const ImClient::MessageCompletion &completion)
{
    m_later([message, completion] {
        if (completion)
            completion(message, ImError{ImError::NotFound, QStringLiteral("no such attachment")});
    });
}

void ImMessageLedger::markFetching(const ImMessage &kept, bool thumbnail)
{
    // Needs a message with at least one body, which fetchable() has checked.
    ImMessage downloading = kept;
    (thumbnail ? downloading.bodies[0].thumbnailDownloadStatus
               : downloading.bodies[0].attachmentDownloadStatus) = ImMessageBody::Downloading;
    m_store.saveMessage(downloading);
}

void ImMessageLedger::finishFetch(ImMessage current, bool thumbnail, const QString &path,
                                  const ImErrorOpt &failure, const ImClient::Progress &progress,
                                  const ImClient::MessageCompletion &completion)
{
    ImMessageBody &body = current.bodies[0];
    const int status = failure ? ImMessageBody::DownloadFailed : ImMessageBody::Downloaded;
    if (thumbnail) {
        body.thumbnailDownloadStatus = status;
        // A failed download changes the status alone; a path from an earlier download stays.
        if (!failure)
            body.thumbnailLocalPath = path;
    } else {
        body.attachmentDownloadStatus = status;
        if (!failure)
            body.localPath = path;
    }
    // Saved before anyone is told, so a callback that reads the store meets the new status and
    // path.
    m_store.saveMessage(current);
    if (!failure) {
        if (progress)
            progress(1.0f);
        m_listeners.forEach([&](ImChatListener *l) { l->didFetchingMessageAttachments(current, 1.0f); });
    }
    if (completion)
        completion(current, failure);
    // Heard on success and on failure alike, while the progress of 1 above is reported only for a
    // file that arrived.
    m_listeners.forEach([&](ImChatListener *l) { l->didMessageAttachmentsStatusChanged(current, failure); });
}

} // namespace platform
