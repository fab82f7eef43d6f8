#include "platform/services/XmppImClient.h"

#include <strophe.h>

#include "platform/foundation/Clock.h"
#include "platform/services/ImMessageContent.h"
#include "platform/services/XmppPayload.h"
#include "platform/services/XmppServerStamps.h"
#include "platform/services/XmppStanzaText.h"

// Group and chat-room messages and the rooms' presences. A group is a members-only class room the
// account's bookmarks list; a chat room is an open room the user joins and leaves. Both live on the
// rooms domain, and both show every occupant's real account in its presence: that account, never the
// nickname, is the sender of what the occupant says.

namespace platform {

namespace {
const char *const kMucUserNs = "http://jabber.org/protocol/muc#user";
const char *const kRoomPayloadNs = "urn:qindra:im:0";
const char *const kRoomStanzaIdNs = "urn:xmpp:sid:0";
const char *const kRoomDelayNs = "urn:xmpp:delay";
const char *const kRoomReceiptsNs = "urn:xmpp:receipts";
constexpr qsizetype kRoomMaxPayloadBytes = 64 * 1024;
const char *const kStanzaErrorNs = "urn:ietf:params:xml:ns:xmpp-stanzas";
// The pause before a group room that refused a join is asked again, doubling with each refusal in a row.
constexpr int kFirstGroupRejoinDelayMSecs = 5000;
constexpr int kMaxGroupRejoinDelayMSecs = 300000;

bool hasStatus(xmpp_stanza_t *x, const char *code)
{
    for (xmpp_stanza_t *child = x ? xmpp_stanza_get_children(x) : nullptr; child;
         child = xmpp_stanza_get_next(child)) {
        const char *name = xmpp_stanza_get_name(child);
        if (name && qstrcmp(name, "status") == 0 && stanzaAttribute(child, "code") == QLatin1String(code))
            return true;
    }
    return false;
}
} // namespace

QString XmppImClient::roomIdOf(const QString &bareJid) const
{
    const QString suffix = QLatin1Char('@') + m_settings.roomsDomain;
    return bareJid.endsWith(suffix) ? bareJid.chopped(suffix.size()) : QString();
}

bool XmppImClient::isGroup(const QString &roomId) const
{
    return std::any_of(m_groups.begin(), m_groups.end(),
                       [&](const ImGroup &g) { return g.groupId == roomId; });
}

bool XmppImClient::isInRoom(const QString &roomId) const
{
    return m_occupants.contains(roomId) && !m_roomsAwaitingSubject.contains(roomId);
}

void XmppImClient::joinRoom(const QString &roomId)
{
    Scheduler::instance().cancel(m_groupRejoins.take(roomId));
    m_roomsAwaitingSubject.insert(roomId);
    sendXml(QStringLiteral("<presence to='%1/%2'><x xmlns='http://jabber.org/protocol/muc'>"
                           "<history maxstanzas='0'/></x></presence>")
                .arg(roomJid(roomId).toHtmlEscaped(), m_currentUser.toHtmlEscaped()));
}

void XmppImClient::rejoinChatrooms()
{
    for (const QString &roomId : std::as_const(m_chatrooms))
        joinRoom(roomId);
}

void XmppImClient::receivedPresence(xmpp_stanza_t *stanza)
{
    const QString from = stanzaAttribute(stanza, "from");
    const QString roomId = roomIdOf(from.section(QLatin1Char('/'), 0, 0));
    const QString nick = from.section(QLatin1Char('/'), 1);
    if (roomId.isEmpty() || !hasStore())
        return;
    const QString type = stanzaAttribute(stanza, "type");
    const ImChatroom room{roomId, m_store.chatroom(roomId).value_or(ImChatroom{roomId, {}}).chatroomSubject};

    if (type == QLatin1String("error")) {
        // A join the room refused: it does not exist, or is closed to this user.
        if (ChatroomCompletion completion = m_chatroomJoins.take(roomId)) {
            m_chatrooms.remove(roomId);
            completion(room, ImError{ImError::NotFound, QStringLiteral("the chat room cannot be joined")});
            return;
        }
        if (isGroup(roomId) && m_roomsAwaitingSubject.remove(roomId))
            refusedGroupJoin(stanza, roomId);
        return;
    }
    xmpp_stanza_t *x = xmpp_stanza_get_child_by_name_and_ns(stanza, "x", kMucUserNs);
    xmpp_stanza_t *item = x ? xmpp_stanza_get_child_by_name(x, "item") : nullptr;
    const QString realJid = stanzaAttribute(item, "jid").section(QLatin1Char('/'), 0, 0);
    const QString domainSuffix = QLatin1Char('@') + m_settings.domain;
    const QString account = realJid.endsWith(domainSuffix) ? realJid.chopped(domainSuffix.size()) : QString();
    const bool isSelf = hasStatus(x, "110");
    const bool isChatroom = m_chatrooms.contains(roomId);
    QHash<QString, QString> &occupants = m_occupants[roomId];

    if (type == QLatin1String("unavailable")) {
        const QString left = occupants.take(nick);
        if (isSelf) {
            m_occupants.remove(roomId);
            // Removed from a group's room by its owner (kicked, banned, no longer a member), or the
            // room is gone: the group is no longer the user's.
            const bool destroyed = x && xmpp_stanza_get_child_by_name(x, "destroy");
            if (isGroup(roomId) &&
                (destroyed || hasStatus(x, "307") || hasStatus(x, "301") || hasStatus(x, "321"))) {
                const auto it = std::find_if(m_groups.begin(), m_groups.end(),
                                             [&](const ImGroup &g) { return g.groupId == roomId; });
                const ImGroup group = *it;
                m_groups.erase(it);
                const int reason = destroyed ? ImGroup::Destroyed : ImGroup::RemovedByOwner;
                m_chatListeners.forEach(
                    [&](ImChatListener *l) { l->didLeaveGroup(group, reason, std::nullopt); });
                return;
            }
            // A moderator removed the user from the chat room (kicked 307, banned 301), or the room is
            // gone: it is no longer joined, is not joined again when the connection comes back, and
            // the chat screens hear of it.
            if (isChatroom && (destroyed || hasStatus(x, "307") || hasStatus(x, "301"))) {
                m_chatrooms.remove(roomId);
                m_chatroomJoins.remove(roomId);
                m_store.removeChatroom(roomId);
                m_chatListeners.forEach([&](ImChatListener *l) {
                    l->didBeRemovedFromChatroom(room, ImChatroom::RemovedByModerator);
                });
            }
            return;
        }
        if (isChatroom && !left.isEmpty())
            m_chatListeners.forEach([&](ImChatListener *l) { l->chatroomOccupantDidLeave(room, left); });
        return;
    }
    if (account.isEmpty())
        return;
    const bool isNew = !occupants.contains(nick);
    occupants.insert(nick, account);
    if (isSelf)
        return; // the join completes with the room's subject, which the room sends last
    if (isChatroom && isNew && !m_chatroomJoins.contains(roomId))
        m_chatListeners.forEach([&](ImChatListener *l) { l->chatroomOccupantDidJoin(room, account); });
}

void XmppImClient::receivedRoomMessage(xmpp_stanza_t *stanza)
{
    const QString from = stanzaAttribute(stanza, "from");
    const QString roomId = roomIdOf(from.section(QLatin1Char('/'), 0, 0));
    if (roomId.isEmpty())
        return;
    const int type = m_chatrooms.contains(roomId) ? ImMessage::ChatRoom
                     : isGroup(roomId)            ? ImMessage::GroupChat
                                                  : -1;
    if (type < 0)
        return;
    const QString id = stanzaAttribute(stanza, "id");
    const QString stanzaType = stanzaAttribute(stanza, "type");
    const bool isError = stanzaType == QLatin1String("error");
    // The room's subject and its messages come as the room's group messages. Anything else from a room's
    // address is one occupant writing to another through the room, which the app does not do: it is
    // refused on purpose, neither taken as the room's nor kept.
    if (!isError && stanzaType != QLatin1String("groupchat")) {
        refusedPrivateRoomMessage(stanza, roomId);
        return;
    }
    // A subject without a body sets the room's subject; the room sends it last when the user joins.
    xmpp_stanza_t *subject = xmpp_stanza_get_child_by_name(stanza, "subject");
    if (!isError && subject && !xmpp_stanza_get_child_by_name(stanza, "body")) {
        const bool joining = m_roomsAwaitingSubject.remove(roomId);
        if (joining)
            m_groupJoinRefusals.remove(roomId);
        if (type == ImMessage::ChatRoom)
            receivedChatroomSubject(roomId, stanzaText(subject));
        else if (!joining)
            receivedGroupSubject(roomId, stanzaText(subject));
        return;
    }
    if (isError) {
        const ImMessageKey own{roomId, type, m_currentUser, id};
        if (!id.isEmpty() && m_store.message(own))
            finishSend(own, ImError{ImError::General, QStringLiteral("the room refused the message")});
        return;
    }
    // History the room replays is not news; only what is said while the user is in the room counts.
    if (xmpp_stanza_get_child_by_name_and_ns(stanza, "delay", kRoomDelayNs))
        return;
    // A group's room archive is read from after the last entry seen live, once its catch-up is over.
    if (type == ImMessage::GroupChat && m_roomsCaughtUp.contains(roomId))
        rememberServerArchiveId(stanza, roomId);
    const QString sender = m_occupants.value(roomId).value(from.section(QLatin1Char('/'), 1));
    std::optional<ImMessage> message = roomMessage(stanza, roomId, type, sender);
    if (!message)
        return;
    message->timestamp = Clock::nowMSecsSinceEpoch();
    if (message->firstBodyType() == ImMessageBody::Command) {
        m_chatListeners.forEach([&](ImChatListener *l) { l->didReceiveCmdMessage(*message); });
        return;
    }
    arrived(*message, QString());
}

// A group's room refused the join (its nickname held by another occupant, the room gone for a while, the
// server busy): without it the group would get no live message until the next sign-in. The group is told,
// with the room's reason, and the join is tried again after a pause that grows while the room keeps refusing.
void XmppImClient::refusedGroupJoin(xmpp_stanza_t *stanza, const QString &roomId)
{
    QString condition = QStringLiteral("no reason given");
    xmpp_stanza_t *error = xmpp_stanza_get_child_by_name(stanza, "error");
    for (xmpp_stanza_t *child = error ? xmpp_stanza_get_children(error) : nullptr; child;
         child = xmpp_stanza_get_next(child)) {
        const char *name = xmpp_stanza_get_name(child);
        const char *ns = xmpp_stanza_get_ns(child);
        if (name && ns && qstrcmp(ns, kStanzaErrorNs) == 0 && qstrcmp(name, "text") != 0) {
            condition = QString::fromUtf8(name).left(64);
            break;
        }
    }
    const int refusals = ++m_groupJoinRefusals[roomId];
    const int delay =
        std::min(kMaxGroupRejoinDelayMSecs, kFirstGroupRejoinDelayMSecs << std::min(refusals - 1, 6));
    Scheduler::instance().cancel(m_groupRejoins.value(roomId));
    m_groupRejoins.insert(roomId, Scheduler::instance().after(this, delay, [this, roomId] {
        m_groupRejoins.remove(roomId);
        if (m_phase == Phase::SignedIn && isGroup(roomId))
            joinRoom(roomId);
    }));
    const auto it = std::find_if(m_groups.cbegin(), m_groups.cend(),
                                 [&](const ImGroup &g) { return g.groupId == roomId; });
    const ImGroup group = *it;
    const ImError failure{ImError::General,
                          QStringLiteral("the group's room refused the join (%1); asked again in %2 s")
                              .arg(condition)
                              .arg(delay / 1000)};
    m_chatListeners.forEach([&](ImChatListener *l) { l->groupDidUpdateInfo(group, failure); });
}

// A refused message is still acknowledged when its sender asks, so that it is not sent again; the
// receipt goes to the occupant's own account, which the room's presence named.
void XmppImClient::refusedPrivateRoomMessage(xmpp_stanza_t *stanza, const QString &roomId)
{
    if (!xmpp_stanza_get_child_by_name_and_ns(stanza, "request", kRoomReceiptsNs))
        return;
    const QString nick = stanzaAttribute(stanza, "from").section(QLatin1Char('/'), 1);
    const QString sender = m_occupants.value(roomId).value(nick);
    QString messageId = stanzaAttribute(stanza, "id");
    if (xmpp_stanza_t *origin = xmpp_stanza_get_child_by_name_and_ns(stanza, "origin-id", kRoomStanzaIdNs))
        messageId = stanzaAttribute(origin, "id");
    if (sender.isEmpty() || sender == m_currentUser || messageId.isEmpty() || messageId.size() > 128)
        return;
    sendReceipt(sender, messageId);
}

// The chat room's subject, sent when the user joins and whenever a moderator changes it. The first one
// completes the join.
void XmppImClient::receivedChatroomSubject(const QString &roomId, const QString &subject)
{
    if (!hasStore())
        return;
    const ImChatroom room{roomId, subject};
    m_store.saveChatroom(room);
    if (ChatroomCompletion completion = m_chatroomJoins.take(roomId)) {
        m_store.ensureConversation(roomId, ImMessage::ChatRoom);
        completion(room, std::nullopt);
    }
}

// A group room's subject changed while the user is in it: the group's name is the new subject. The one
// the room sends at the join is not a change (the group keeps the name its bookmark gives).
void XmppImClient::receivedGroupSubject(const QString &roomId, const QString &subject)
{
    for (ImGroup &group : m_groups) {
        if (group.groupId != roomId)
            continue;
        group.groupSubject = subject;
        const ImGroup updated = group;
        keepGroupNames({updated});
        m_chatListeners.forEach([&](ImChatListener *l) { l->groupDidUpdateInfo(updated, std::nullopt); });
        return;
    }
}

// A message of the group's room archive, read while catching up or going back in its history. The room
// records each message with its occupant's real account, which is the sender; a message recorded without it,
// or with an account an occupant wrote beside the room's, is not taken.
void XmppImClient::receivedRoomArchiveMessage(xmpp_stanza_t *stanza, const QString &roomId, qint64 archivedAt)
{
    if (!isGroup(roomId) || stanzaAttribute(stanza, "type") != QLatin1String("groupchat"))
        return;
    const QString realJid = roomRecordedSender(stanza);
    const QString domainSuffix = QLatin1Char('@') + m_settings.domain;
    if (!realJid.endsWith(domainSuffix))
        return;
    const QString sender = realJid.chopped(domainSuffix.size());
    std::optional<ImMessage> message = roomMessage(stanza, roomId, ImMessage::GroupChat, sender);
    if (!message || message->firstBodyType() == ImMessageBody::Command)
        return; // commands steer the app when they arrive, never from the archive
    message->timestamp = archivedAt > 0 ? archivedAt : Clock::nowMSecsSinceEpoch();
    keepArchived(*message, sender != m_currentUser);
}

std::optional<ImMessage> XmppImClient::roomMessage(xmpp_stanza_t *stanza, const QString &roomId, int type,
                                                   const QString &sender) const
{
    xmpp_stanza_t *payloadElement = xmpp_stanza_get_child_by_name_and_ns(stanza, "payload", kRoomPayloadNs);
    xmpp_stanza_t *body = xmpp_stanza_get_child_by_name(stanza, "body");
    if (sender.isEmpty() || (!payloadElement && !body))
        return std::nullopt;
    ImMessage message;
    message.messageId = stanzaAttribute(stanza, "id");
    if (xmpp_stanza_t *origin = xmpp_stanza_get_child_by_name_and_ns(stanza, "origin-id", kRoomStanzaIdNs))
        message.messageId = stanzaAttribute(origin, "id");
    if (message.messageId.isEmpty() || message.messageId.size() > 128)
        return std::nullopt;
    message.messageType = type;
    message.conversationChatter = roomId;
    message.from = roomId;
    message.to = m_currentUser;
    message.groupSenderName = sender;
    if (m_messages.isKnown(ImMessageKey::of(message)))
        return std::nullopt; // our own message coming back from the room, or a copy seen before
    message.deliveryState = ImMessage::Delivered;
    message.isRead = sender == m_currentUser;
    // Our payload, when there is one, is the message: the plain body is for other clients.
    if (payloadElement)
        XmppPayload::decode(stanzaText(payloadElement), message);
    else
        message.bodies = {ImMessageBody::textBody(stanzaText(body).left(kRoomMaxPayloadBytes))};
    // Nothing to show: not taken.
    if (!ImMessageContent::isShowable(message))
        return std::nullopt;
    return message;
}

// Chat rooms

void XmppImClient::asyncJoinChatroom(const QString &chatroomId, ChatroomCompletion completion)
{
    const ImChatroom room{chatroomId, {}};
    ImErrorOpt failure;
    if (!hasStore() || !isLoggedIn())
        failure = ImError{ImError::NotLoggedIn, QStringLiteral("nobody is signed in")};
    else if (chatroomId.isEmpty() || chatroomId.contains(QLatin1Char('@')) ||
             chatroomId.contains(QLatin1Char('/')))
        failure = ImError{ImError::NotFound, QStringLiteral("no such chat room")};
    else if (m_chatrooms.contains(chatroomId))
        failure = ImError{ImError::ChatroomAlreadyJoined, QStringLiteral("already in the chat room")};
    else if (isGroup(chatroomId) || m_chatroomJoins.contains(chatroomId))
        failure = ImError{ImError::General, QStringLiteral("the room is a group, or a join is under way")};
    if (failure) {
        later([room, failure, completion] {
            if (completion)
                completion(room, failure);
        });
        return;
    }
    m_chatrooms.insert(chatroomId);
    m_chatroomJoins.insert(
        chatroomId, completion ? completion : [](const ImChatroom &, const ImErrorOpt &) {});
    joinRoom(chatroomId);
}

void XmppImClient::asyncLeaveChatroom(const QString &chatroomId, ChatroomCompletion completion)
{
    const ImChatroom room{chatroomId, {}};
    ImErrorOpt failure;
    if (!hasStore())
        failure = ImError{ImError::NotLoggedIn, QStringLiteral("nobody is signed in")};
    else if (!m_chatrooms.remove(chatroomId))
        failure = ImError{ImError::NotFound, QStringLiteral("not in the chat room")};
    if (!failure) {
        m_chatroomJoins.remove(chatroomId);
        m_occupants.remove(chatroomId);
        m_store.removeChatroom(chatroomId);
        sendXml(QStringLiteral("<presence type='unavailable' to='%1/%2'/>")
                    .arg(roomJid(chatroomId).toHtmlEscaped(), m_currentUser.toHtmlEscaped()));
    }
    later([room, failure, completion] {
        if (completion)
            completion(room, failure);
    });
}

} // namespace platform
