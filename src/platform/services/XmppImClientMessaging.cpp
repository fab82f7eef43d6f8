#include "platform/services/XmppImClient.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>

#include <strophe.h>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/services/ImPictureThumbnail.h"

// One-to-one messages: sending with the server's acknowledgements, receiving, receipts, read
// markers and the catch-up from the archive at sign-in.
//
// A message travels as <message type='chat' id='ID'> with a plain <body> for other clients and our
// payload (bodies and extension as JSON) in a <payload xmlns='urn:qindra:im:0'> element. The id is
// also the origin id, so a message sent twice (after a drop, or resent) is kept once.

namespace platform {

namespace {
const char *const kPayloadNs = "urn:qindra:im:0";
const char *const kReceiptsNs = "urn:xmpp:receipts";
const char *const kMarkersNs = "urn:xmpp:chat-markers:0";
const char *const kStanzaIdNs = "urn:xmpp:sid:0";
const char *const kMamNs = "urn:xmpp:mam:2";
const char *const kForwardNs = "urn:xmpp:forward:0";
const char *const kDelayNs = "urn:xmpp:delay";
const char *const kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";
constexpr qsizetype kMaxPayloadBytes = 64 * 1024;
constexpr int kArchivePageSize = 100;

QString attributeOf(xmpp_stanza_t *stanza, const char *name)
{
    const char *value = stanza ? xmpp_stanza_get_attribute(stanza, name) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

QString textOf(xmpp_stanza_t *stanza)
{
    if (!stanza)
        return {};
    char *text = xmpp_stanza_get_text(stanza);
    if (!text)
        return {};
    const QString result = QString::fromUtf8(text);
    xmpp_free(xmpp_stanza_get_context(stanza), text);
    return result;
}

QString xml(const QString &text)
{
    return text.toHtmlEscaped();
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

ImError error(int code, const QString &description)
{
    return ImError{code, description};
}

QJsonObject bodyToJson(const ImMessageBody &body)
{
    QJsonObject json{{QStringLiteral("type"), body.type}};
    const auto put = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            json.insert(QLatin1String(key), value);
    };
    put("text", body.text);
    put("displayName", body.displayName);
    put("remotePath", body.remotePath);
    put("thumbnailRemotePath", body.thumbnailRemotePath);
    put("address", body.address);
    if (body.width || body.height) {
        json.insert(QStringLiteral("width"), body.width);
        json.insert(QStringLiteral("height"), body.height);
    }
    if (body.fileLength)
        json.insert(QStringLiteral("fileLength"), double(body.fileLength));
    if (body.duration)
        json.insert(QStringLiteral("duration"), body.duration);
    if (body.type == ImMessageBody::Location) {
        json.insert(QStringLiteral("latitude"), body.latitude);
        json.insert(QStringLiteral("longitude"), body.longitude);
    }
    return json;
}

// A body read from a peer's payload: only known kinds, numbers within sense, texts as texts.
std::optional<ImMessageBody> bodyFromJson(const QJsonObject &json)
{
    ImMessageBody body;
    body.type = json.value(QStringLiteral("type")).toInt(0);
    if (body.type < ImMessageBody::Text || body.type > ImMessageBody::Command)
        return std::nullopt;
    body.text = json.value(QStringLiteral("text")).toString();
    body.displayName = json.value(QStringLiteral("displayName")).toString();
    body.remotePath = json.value(QStringLiteral("remotePath")).toString();
    body.thumbnailRemotePath = json.value(QStringLiteral("thumbnailRemotePath")).toString();
    body.address = json.value(QStringLiteral("address")).toString();
    body.width = std::max(0, json.value(QStringLiteral("width")).toInt());
    body.height = std::max(0, json.value(QStringLiteral("height")).toInt());
    body.fileLength = std::max<qint64>(0, qint64(json.value(QStringLiteral("fileLength")).toDouble()));
    body.duration = std::max(0, json.value(QStringLiteral("duration")).toInt());
    body.latitude = json.value(QStringLiteral("latitude")).toDouble();
    body.longitude = json.value(QStringLiteral("longitude")).toDouble();
    return body;
}

// What other clients show of a message without our payload.
QString plainText(const ImMessage &message)
{
    const int type = message.firstBodyType();
    if (type == ImMessageBody::Text || type == ImMessageBody::Command)
        return message.bodies.first().text;
    return QStringLiteral("[attachment]");
}

// The chatter of a message's conversation: given, or the sender for one-to-one messages.
QString chatterOf(const ImMessage &message)
{
    return message.conversationChatter.isEmpty() ? message.from : message.conversationChatter;
}

qint64 parseStamp(const QString &stamp)
{
    const QDateTime time = QDateTime::fromString(stamp, Qt::ISODateWithMs);
    return time.isValid() ? time.toMSecsSinceEpoch() : 0;
}
} // namespace

bool XmppImClient::readPayload(const QString &json, ImMessage &message)
{
    if (json.size() > kMaxPayloadBytes)
        return false;
    const QJsonObject payload = QJsonDocument::fromJson(json.toUtf8()).object();
    for (const QJsonValue &value : payload.value(QStringLiteral("bodies")).toArray()) {
        if (std::optional<ImMessageBody> parsed = bodyFromJson(value.toObject()))
            message.bodies.append(*parsed);
    }
    message.ext = payload.value(QStringLiteral("ext")).toObject().toVariantMap();
    return !message.bodies.isEmpty();
}

// The store

bool XmppImClient::hasStore() const
{
    return !m_storeUser.isEmpty() && m_store.isOpen();
}

void XmppImClient::openStore()
{
    if (m_storeUser == m_currentUser && m_store.isOpen())
        return;
    m_store.close();
    m_storeUser.clear();
    if (!m_store.open(ImStore::pathForUser(m_currentUser)))
        return;
    m_storeUser = m_currentUser;
    // Sends are waited for only while the store is open (closing it fails them), so a message still
    // Delivering in a store just opened was on its way when the process ended. Whether it reached the
    // peer is unknown: it is failed, which offers the resend, and a resend keeps its id, so a peer that
    // has it already keeps one copy.
    m_store.failMessagesInFlight();
}

void XmppImClient::closeStore()
{
    // Sends still waiting end here: nobody is signed in to finish them.
    const QList<PendingSend> pending = std::move(m_pendingSends);
    m_pendingSends.clear();
    for (const PendingSend &entry : pending) {
        Scheduler::instance().cancel(entry.deadline);
        std::optional<ImMessage> kept = hasStore() ? m_store.message(entry.messageId) : std::nullopt;
        if (!kept)
            continue;
        kept->deliveryState = ImMessage::Failure;
        m_store.saveMessage(*kept);
        const ImError failure = error(ImError::NotLoggedIn, QStringLiteral("signed out before it was sent"));
        if (entry.completion)
            entry.completion(*kept, failure);
        m_chatListeners.forEach([&](ImChatListener *l) { l->didSendMessage(*kept, failure); });
    }
    const QHash<QString, ChatroomCompletion> joins = std::move(m_chatroomJoins);
    m_chatroomJoins.clear();
    for (auto it = joins.cbegin(); it != joins.cend(); ++it)
        it.value()(ImChatroom{it.key(), {}}, error(ImError::NotLoggedIn, QStringLiteral("signed out")));
    m_chatrooms.clear();
    m_occupants.clear();
    endCallLocally(ImCallSession::NoReason);
    m_store.close();
    m_storeUser.clear();
    m_catchingUp = false;
    m_caughtUp.clear();
}

QList<ImConversation> XmppImClient::conversations() const
{
    return hasStore() ? m_store.conversations() : QList<ImConversation>();
}

ImConversation XmppImClient::conversationForChatter(const QString &chatter, int type)
{
    if (!hasStore() || chatter.isEmpty())
        return ImConversation{chatter, type, 0, std::nullopt};
    const bool isNew = !m_store.hasConversation(chatter, type);
    m_store.ensureConversation(chatter, type);
    if (isNew) {
        const QList<ImConversation> list = conversations();
        later([this, list] {
            m_chatListeners.forEach([&](ImChatListener *l) { l->didUpdateConversationList(list); });
        });
    }
    return m_store.conversation(chatter, type);
}

bool XmppImClient::removeConversationByChatter(const QString &chatter, bool deleteMessages)
{
    return hasStore() && m_store.removeConversation(chatter, deleteMessages);
}

void XmppImClient::removeConversationsByChatters(const QStringList &chatters, bool deleteMessages)
{
    for (const QString &chatter : chatters)
        removeConversationByChatter(chatter, deleteMessages);
}

QList<ImMessage> XmppImClient::loadMessagesBefore(const QString &chatter, int type, qint64 beforeTime,
                                                  int count) const
{
    return hasStore() ? m_store.messagesBefore(chatter, type, beforeTime, count) : QList<ImMessage>();
}

bool XmppImClient::markMessageAsRead(const QString &chatter, int type, const QString &messageId)
{
    if (!hasStore())
        return false;
    const std::optional<ImMessage> kept = m_store.message(messageId);
    if (!kept || kept->conversationChatter != chatter || kept->messageType != type)
        return false;
    if (!kept->isRead && m_store.markRead(messageId))
        later([this] {
            m_chatListeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
        });
    return true;
}

bool XmppImClient::markAllMessagesAsRead(const QString &chatter, int type)
{
    if (!hasStore())
        return false;
    if (m_store.markAllRead(chatter, type) > 0)
        later([this] {
            m_chatListeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
        });
    return true;
}

bool XmppImClient::insertMessageToConversation(const ImMessage &message)
{
    if (!hasStore() || chatterOf(message).isEmpty())
        return false;
    ImMessage filled = message;
    filled.conversationChatter = chatterOf(message);
    if (filled.messageId.isEmpty())
        filled.messageId = newId();
    if (filled.timestamp == 0)
        filled.timestamp = Clock::nowMSecsSinceEpoch();
    const bool isNew = !m_store.hasConversation(filled.conversationChatter, filled.messageType);
    m_store.saveMessage(filled);
    notifyConversationsIfNew(isNew);
    return m_store.message(filled.messageId).has_value();
}

bool XmppImClient::updateMessageExtToDB(const ImMessage &message)
{
    if (!hasStore())
        return false;
    std::optional<ImMessage> kept = m_store.message(message.messageId);
    if (!kept)
        return false;
    kept->ext = message.ext;
    return m_store.updateMessage(*kept);
}

bool XmppImClient::removeMessage(const QString &chatter, int type, const QString &messageId)
{
    if (!hasStore())
        return false;
    const std::optional<ImMessage> kept = m_store.message(messageId);
    if (!kept || kept->conversationChatter != chatter || kept->messageType != type)
        return false;
    return m_store.removeMessage(messageId);
}

bool XmppImClient::removeAllMessages(const QString &chatter, int type)
{
    if (!hasStore())
        return false;
    m_store.removeMessages(chatter, type);
    return true;
}

void XmppImClient::notifyConversationsIfNew(bool isNew)
{
    // The list is read from the store only for someone who hears it.
    if (!isNew || m_chatListeners.count() == 0)
        return;
    const QList<ImConversation> list = conversations();
    m_chatListeners.forEach([&](ImChatListener *l) { l->didUpdateConversationList(list); });
}

// Sending

ImMessage XmppImClient::asyncSendMessage(const ImMessage &message, Progress progress,
                                         MessageCompletion completion)
{
    return send(message, std::move(progress), std::move(completion));
}

ImMessage XmppImClient::asyncResendMessage(const ImMessage &message, Progress progress,
                                           MessageCompletion completion)
{
    const std::optional<ImMessage> kept = hasStore() ? m_store.message(message.messageId) : std::nullopt;
    const int state = kept ? kept->deliveryState : message.deliveryState;
    const bool waiting = std::any_of(m_pendingSends.begin(), m_pendingSends.end(),
                                     [&](const PendingSend &p) { return p.messageId == message.messageId; });
    if (waiting || (state != ImMessage::Pending && state != ImMessage::Failure)) {
        // Sent or on its way: sending it again would only add traffic.
        const ImMessage unchanged = kept.value_or(message);
        later([unchanged, completion] {
            if (completion)
                completion(unchanged,
                           error(ImError::General, QStringLiteral("the message is not waiting to be sent")));
        });
        return unchanged;
    }
    return send(kept.value_or(message), std::move(progress), std::move(completion));
}

ImMessage XmppImClient::send(const ImMessage &message, Progress progress, MessageCompletion completion)
{
    ImMessage sending = message;
    if (sending.messageId.isEmpty())
        sending.messageId = newId();
    if (sending.conversationChatter.isEmpty())
        sending.conversationChatter = sending.to;
    if (sending.to.isEmpty())
        sending.to = sending.conversationChatter;
    sending.from = m_currentUser;
    // A group or room message names its sender as the room's members see it: the sender's own rows
    // tell themselves by this name.
    if (sending.messageType != ImMessage::Chat)
        sending.groupSenderName = m_currentUser;
    if (sending.timestamp == 0)
        sending.timestamp = Clock::nowMSecsSinceEpoch();
    sending.isRead = true;
    sending.deliveryState = ImMessage::Delivering;

    ImErrorOpt failure;
    if (!hasStore())
        failure = error(ImError::NotLoggedIn, QStringLiteral("nobody is signed in"));
    else if (sending.conversationChatter.isEmpty() || sending.to.contains(QLatin1Char('@')) ||
             sending.to.contains(QLatin1Char('/')))
        failure = error(ImError::General, QStringLiteral("a message needs a receiver"));
    else if ((sending.messageType == ImMessage::GroupChat && !isGroup(sending.conversationChatter)) ||
             (sending.messageType == ImMessage::ChatRoom &&
              !m_chatrooms.contains(sending.conversationChatter)))
        failure = error(ImError::General, QStringLiteral("the user is not in that room"));
    if (failure) {
        later([this, sending, failure, completion] {
            ImMessage failed = sending;
            failed.deliveryState = ImMessage::Failure;
            if (completion)
                completion(failed, failure);
            m_chatListeners.forEach([&](ImChatListener *l) { l->didSendMessage(failed, failure); });
        });
        return sending;
    }

    for (ImMessageBody &body : sending.bodies) {
        if (body.hasAttachment() && body.fileLength == 0 && !body.localPath.isEmpty())
            body.fileLength = QFileInfo(body.localPath).size();
        ImPictureThumbnail::addTo(body, attachmentFolder());
    }
    const bool isNew = !m_store.hasConversation(sending.conversationChatter, sending.messageType);
    m_store.saveMessage(sending);
    notifyConversationsIfNew(isNew);

    PendingSend pending;
    pending.uploading = needsUpload(sending);
    pending.messageId = sending.messageId;
    pending.progress = std::move(progress);
    pending.completion = std::move(completion);
    const QString id = sending.messageId;
    pending.deadline = Scheduler::instance().after(this, kSendTimeoutMSecs, [this, id] {
        finishSend(id, error(ImError::SendTimedOut, QStringLiteral("the server did not acknowledge it")));
    });
    m_pendingSends.append(std::move(pending));
    // While the connection is down the message waits; it goes out when the client is back.
    if (isLoggedIn())
        transmit(m_pendingSends.last());
    return sending;
}

void XmppImClient::transmit(PendingSend &pending)
{
    if (pending.uploading) {
        startUpload(pending.messageId);
        return;
    }
    const std::optional<ImMessage> kept = m_store.message(pending.messageId);
    if (!kept || !m_conn)
        return;
    QJsonArray bodies;
    for (const ImMessageBody &body : kept->bodies)
        bodies.append(bodyToJson(body));
    QJsonObject payload{{QStringLiteral("bodies"), bodies}};
    if (!kept->ext.isEmpty())
        payload.insert(QStringLiteral("ext"), QJsonObject::fromVariantMap(kept->ext));
    const QString json = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
    if (kept->messageType != ImMessage::Chat) {
        sendXml(QStringLiteral("<message type='groupchat' to='%1' id='%2'><body>%3</body>"
                               "<payload xmlns='%4'>%5</payload><origin-id xmlns='%6' id='%2'/></message>")
                    .arg(xml(roomJid(kept->conversationChatter)), xml(kept->messageId), xml(plainText(*kept)),
                         QLatin1String(kPayloadNs), xml(json), QLatin1String(kStanzaIdNs)));
        pending.sequence = m_sentStanzas;
        sendXml(QStringLiteral("<r xmlns='urn:xmpp:sm:3'/>"));
        return;
    }
    sendXml(QStringLiteral("<message type='chat' to='%1' id='%2'><body>%3</body>"
                           "<payload xmlns='%4'>%5</payload>"
                           "<request xmlns='%6'/><markable xmlns='%7'/><origin-id xmlns='%8' id='%2'/>"
                           "</message>")
                .arg(xml(userJid(kept->to)), xml(kept->messageId), xml(plainText(*kept)),
                     QLatin1String(kPayloadNs), xml(json), QLatin1String(kReceiptsNs),
                     QLatin1String(kMarkersNs), QLatin1String(kStanzaIdNs)));
    pending.sequence = m_sentStanzas;
    sendXml(QStringLiteral("<r xmlns='urn:xmpp:sm:3'/>"));
}

void XmppImClient::transmitPending()
{
    for (PendingSend &pending : m_pendingSends)
        transmit(pending);
}

void XmppImClient::receivedAck(quint32 handled)
{
    QStringList acknowledged;
    for (const PendingSend &pending : m_pendingSends) {
        if (pending.sequence != 0 && pending.sequence <= handled)
            acknowledged.append(pending.messageId);
    }
    for (const QString &id : acknowledged)
        finishSend(id, std::nullopt);
}

void XmppImClient::finishSend(const QString &messageId, const ImErrorOpt &failure)
{
    const auto it = std::find_if(m_pendingSends.begin(), m_pendingSends.end(),
                                 [&](const PendingSend &p) { return p.messageId == messageId; });
    if (it == m_pendingSends.end())
        return;
    const PendingSend pending = *it;
    m_pendingSends.erase(it);
    Scheduler::instance().cancel(pending.deadline);
    std::optional<ImMessage> kept = hasStore() ? m_store.message(messageId) : std::nullopt;
    if (!kept)
        return; // deleted while it was on its way
    // A receipt may have come before the acknowledgement: that state stays.
    kept->deliveryState = failure ? ImMessage::Failure : ImMessage::Delivered;
    m_store.saveMessage(*kept);
    if (!failure && pending.progress)
        pending.progress(1.0f);
    if (pending.completion)
        pending.completion(*kept, failure);
    m_chatListeners.forEach([&](ImChatListener *l) { l->didSendMessage(*kept, failure); });
    if (failure && failure->code == ImError::MessageContainsForbiddenWords) {
        m_chatListeners.forEach([&](ImChatListener *l) {
            l->didFailToSendMessage(kept->messageId, kept->conversationChatter, failure);
        });
    }
}

// Receiving

void XmppImClient::receivedStanza(xmpp_stanza_t *stanza)
{
    if (!hasStore())
        return;
    // The archive's answers come from the archive asked (the account's own address, or the group's
    // room) and carry the archived stanza.
    if (xmpp_stanza_t *result = xmpp_stanza_get_child_by_name_and_ns(stanza, "result", kMamNs)) {
        const QString from = attributeOf(stanza, "from");
        const bool fromArchiveAsked = m_archiveRoom.isEmpty()
                                          ? from.isEmpty() || from == userJid(m_currentUser)
                                          : from == roomJid(m_archiveRoom);
        if (!fromArchiveAsked || attributeOf(result, "queryid") != m_archiveQueryId ||
            m_archiveQueryId.isEmpty())
            return;
        xmpp_stanza_t *forwarded = xmpp_stanza_get_child_by_name_and_ns(result, "forwarded", kForwardNs);
        xmpp_stanza_t *delay =
            forwarded ? xmpp_stanza_get_child_by_name_and_ns(forwarded, "delay", kDelayNs) : nullptr;
        xmpp_stanza_t *inner = forwarded ? xmpp_stanza_get_child_by_name(forwarded, "message") : nullptr;
        const qint64 archivedAt = parseStamp(attributeOf(delay, "stamp"));
        if (inner && m_archiveRoom.isEmpty())
            receivedMessage(inner, true, archivedAt);
        else if (inner)
            receivedRoomArchiveMessage(inner, m_archiveRoom, archivedAt);
        return;
    }
    const char *type = xmpp_stanza_get_type(stanza);
    const QString from = attributeOf(stanza, "from");
    if ((type && qstrcmp(type, "groupchat") == 0) ||
        !roomIdOf(from.section(QLatin1Char('/'), 0, 0)).isEmpty()) {
        receivedRoomMessage(stanza);
        return;
    }
    receivedMessage(stanza, false, 0);
}

void XmppImClient::receivedMessage(xmpp_stanza_t *stanza, bool fromArchive, qint64 archivedAt)
{
    if (receivedPush(stanza, fromArchive))
        return;
    const QString type = attributeOf(stanza, "type");
    const QString from = attributeOf(stanza, "from");
    const QString bare = from.section(QLatin1Char('/'), 0, 0);
    const QString domainSuffix = QLatin1Char('@') + m_settings.domain;
    if (!bare.endsWith(domainSuffix))
        return;
    const QString sender = bare.chopped(domainSuffix.size());
    if (sender.isEmpty())
        return;
    const bool fromMe = sender == m_currentUser;
    const QString to = attributeOf(stanza, "to").section(QLatin1Char('/'), 0, 0);
    // Our own messages come back only from the archive, addressed to their peer.
    QString peer = sender;
    if (fromMe) {
        if (!fromArchive || !to.endsWith(domainSuffix))
            return;
        peer = to.chopped(domainSuffix.size());
    }

    if (!fromArchive && !m_catchingUp) {
        if (xmpp_stanza_t *stanzaId = xmpp_stanza_get_child_by_name_and_ns(stanza, "stanza-id", kStanzaIdNs);
            stanzaId && attributeOf(stanzaId, "by") == userJid(m_currentUser))
            rememberArchiveId(attributeOf(stanzaId, "id"));
    }

    if (type == QLatin1String("error")) {
        if (!fromArchive)
            receivedBounce(stanza, sender);
        return;
    }
    if (type != QLatin1String("chat") && type != QLatin1String("normal") && !type.isEmpty())
        return;

    // Call signals count when they arrive, never from the archive.
    for (xmpp_stanza_t *child = xmpp_stanza_get_children(stanza); child;
         child = xmpp_stanza_get_next(child)) {
        const char *ns = xmpp_stanza_get_ns(child);
        if (ns && qstrcmp(ns, "urn:xmpp:jingle-message:0") == 0) {
            if (!fromArchive && !fromMe)
                receivedCallSignal(child, sender);
            return;
        }
    }

    // Receipts and read markers of messages this account sent to that very peer.
    const auto ownMessageTo = [&](const QString &id) -> std::optional<ImMessage> {
        std::optional<ImMessage> kept = id.isEmpty() ? std::nullopt : m_store.message(id);
        if (!kept || kept->from != m_currentUser || kept->messageType != ImMessage::Chat ||
            kept->conversationChatter != sender || fromMe)
            return std::nullopt;
        return kept;
    };
    if (xmpp_stanza_t *received = xmpp_stanza_get_child_by_name_and_ns(stanza, "received", kReceiptsNs)) {
        if (std::optional<ImMessage> kept = ownMessageTo(attributeOf(received, "id"))) {
            if (!kept->isDeliveryAcked) {
                kept->isDeliveryAcked = true;
                m_store.saveMessage(*kept);
            }
        }
        return;
    }
    if (xmpp_stanza_t *displayed = xmpp_stanza_get_child_by_name_and_ns(stanza, "displayed", kMarkersNs)) {
        if (std::optional<ImMessage> kept = ownMessageTo(attributeOf(displayed, "id"))) {
            kept->isReadAcked = true;
            kept->isDeliveryAcked = true;
            m_store.saveMessage(*kept);
            const ImReadReceipt receipt{kept->messageId, sender, m_currentUser};
            m_chatListeners.forEach([&](ImChatListener *l) { l->didReceiveHasReadResponse(receipt); });
        }
        return;
    }

    xmpp_stanza_t *payloadElement = xmpp_stanza_get_child_by_name_and_ns(stanza, "payload", kPayloadNs);
    xmpp_stanza_t *body = xmpp_stanza_get_child_by_name(stanza, "body");
    if (!payloadElement && !body)
        return;
    ImMessage message;
    message.messageId = attributeOf(stanza, "id");
    if (xmpp_stanza_t *origin = xmpp_stanza_get_child_by_name_and_ns(stanza, "origin-id", kStanzaIdNs))
        message.messageId = attributeOf(origin, "id");
    if (message.messageId.isEmpty() || message.messageId.size() > 128)
        return;
    message.messageType = ImMessage::Chat;
    message.from = sender;
    message.to = fromMe ? peer : m_currentUser;
    message.conversationChatter = peer;
    message.timestamp = archivedAt > 0 ? archivedAt : Clock::nowMSecsSinceEpoch();
    message.deliveryState = ImMessage::Delivered;
    message.isRead = fromMe;
    if (payloadElement)
        readPayload(textOf(payloadElement), message);
    if (message.bodies.isEmpty())
        message.bodies = {ImMessageBody::textBody(textOf(body).left(kMaxPayloadBytes))};

    const bool requestsReceipt = xmpp_stanza_get_child_by_name_and_ns(stanza, "request", kReceiptsNs);
    if (!fromMe && requestsReceipt && !fromArchive)
        sendReceipt(sender, message.messageId);
    if (m_store.message(message.messageId))
        return; // seen before: a resend or an archived copy of what arrived live
    if (message.firstBodyType() == ImMessageBody::Command) {
        // Commands steer the app; they are not kept in a conversation.
        if (!fromArchive)
            m_chatListeners.forEach([&](ImChatListener *l) { l->didReceiveCmdMessage(message); });
        return;
    }
    if (fromArchive) {
        if (!fromMe && requestsReceipt)
            sendReceipt(sender, message.messageId);
        const bool isNew = !m_store.hasConversation(message.conversationChatter, message.messageType);
        m_store.saveMessage(message);
        notifyConversationsIfNew(isNew);
        if (!fromMe)
            m_caughtUp.append(message);
        return;
    }
    storeIncoming(message, true);
}

bool XmppImClient::storeIncoming(const ImMessage &message, bool live)
{
    const bool isNew = !m_store.hasConversation(message.conversationChatter, message.messageType);
    m_store.saveMessage(message);
    notifyConversationsIfNew(isNew);
    if (live) {
        m_chatListeners.forEach([&](ImChatListener *l) { l->didReceiveMessage(message); });
        m_chatListeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
    }
    return isNew;
}

// A message of ours that came back as an error, from its receiver's address or from the server.
void XmppImClient::receivedBounce(xmpp_stanza_t *stanza, const QString &sender)
{
    const QString id = attributeOf(stanza, "id");
    if (m_call && m_call->sessionId == id && m_call->peer == sender && !m_call->incoming) {
        // The call's proposal found nobody to ring.
        endCallLocally(ImCallSession::Offline);
        return;
    }
    const std::optional<ImMessage> kept = id.isEmpty() ? std::nullopt : m_store.message(id);
    if (!kept || kept->from != m_currentUser || kept->conversationChatter != sender)
        return;
    xmpp_stanza_t *errorElement = xmpp_stanza_get_child_by_name(stanza, "error");
    const bool policy =
        errorElement && xmpp_stanza_get_child_by_name_and_ns(errorElement, "policy-violation", kStanzasNs);
    const ImError failure = policy ? error(ImError::MessageContainsForbiddenWords,
                                           QStringLiteral("the server refused the message's content"))
                                   : error(ImError::General, QStringLiteral("the message was not delivered"));
    if (std::any_of(m_pendingSends.begin(), m_pendingSends.end(),
                    [&](const PendingSend &p) { return p.messageId == id; })) {
        finishSend(id, failure);
        return;
    }
    // Acknowledged already, refused afterwards.
    ImMessage failed = *kept;
    failed.deliveryState = ImMessage::Failure;
    m_store.saveMessage(failed);
    m_chatListeners.forEach([&](ImChatListener *l) { l->didSendMessage(failed, failure); });
    if (policy)
        m_chatListeners.forEach([&](ImChatListener *l) { l->didFailToSendMessage(id, sender, failure); });
}

void XmppImClient::sendReceipt(const QString &peer, const QString &messageId)
{
    sendXml(QStringLiteral("<message type='chat' to='%1' id='%2'><received xmlns='%3' id='%4'/></message>")
                .arg(xml(userJid(peer)), newId(), QLatin1String(kReceiptsNs), xml(messageId)));
}

void XmppImClient::sendReadAckForMessage(const ImMessage &message)
{
    if (!hasStore() || message.messageId.isEmpty())
        return;
    std::optional<ImMessage> kept = m_store.message(message.messageId);
    // Only a one-to-one message received from its peer is acknowledged, to that peer.
    if (!kept || kept->messageType != ImMessage::Chat || kept->from == m_currentUser)
        return;
    kept->isReadAcked = true;
    m_store.saveMessage(*kept);
    // The marker is archived, so a peer that is away gets it when it catches up.
    sendXml(QStringLiteral("<message type='chat' to='%1' id='%2'><displayed xmlns='%3' id='%4'/>"
                           "<store xmlns='urn:xmpp:hints'/></message>")
                .arg(xml(userJid(kept->from)), newId(), QLatin1String(kMarkersNs), xml(kept->messageId)));
}

// The archive

QString XmppImClient::archiveStateFilePath() const
{
    return AppHome::libraryPath() + QStringLiteral("/XmppImClient/archive-") + m_storeUser +
           QStringLiteral(".json");
}

namespace {
// {"last": the own archive's last entry read, "rooms": {group id: the room archive's last entry}}
QJsonObject readArchiveState(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 256 * 1024)
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}
} // namespace

QString XmppImClient::lastArchiveId(const QString &roomId) const
{
    const QJsonObject state = readArchiveState(archiveStateFilePath());
    if (roomId.isEmpty())
        return state.value(QStringLiteral("last")).toString();
    return state.value(QStringLiteral("rooms")).toObject().value(roomId).toString();
}

void XmppImClient::rememberArchiveId(const QString &id, const QString &roomId)
{
    if (id.isEmpty() || m_storeUser.isEmpty())
        return;
    QJsonObject state = readArchiveState(archiveStateFilePath());
    if (roomId.isEmpty()) {
        state.insert(QStringLiteral("last"), id);
    } else {
        QJsonObject rooms = state.value(QStringLiteral("rooms")).toObject();
        rooms.insert(roomId, id);
        state.insert(QStringLiteral("rooms"), rooms);
    }
    AppHome::makeUserOnlyPath(QFileInfo(archiveStateFilePath()).absolutePath());
    QSaveFile file(archiveStateFilePath());
    const QByteArray data = QJsonDocument(state).toJson(QJsonDocument::Compact);
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
        file.commit();
}

void XmppImClient::startCatchUp()
{
    m_archiveRoom.clear();
    m_roomsToCatchUp.clear();
    m_roomsCaughtUp.clear();
    m_groupsKnown = false;
    m_catchUpReportDue = true;
    m_caughtUp.clear();
    requestArchive();
}

void XmppImClient::catchUpNextRoom()
{
    if (!m_archiveQueryId.isEmpty())
        return; // an archive is being read; the next one follows it
    while (!m_roomsToCatchUp.isEmpty()) {
        const QString roomId = m_roomsToCatchUp.takeFirst();
        if (isGroup(roomId) && !m_roomsCaughtUp.contains(roomId)) {
            m_archiveRoom = roomId;
            requestArchive();
            return;
        }
    }
    m_archiveRoom.clear();
    if (!m_groupsKnown || !m_catchUpReportDue)
        return;
    // Everything is read: what came is handed over in the order it was sent.
    m_catchUpReportDue = false;
    QList<ImMessage> caughtUp = std::move(m_caughtUp);
    m_caughtUp.clear();
    std::stable_sort(caughtUp.begin(), caughtUp.end(),
                     [](const ImMessage &a, const ImMessage &b) { return a.timestamp < b.timestamp; });
    m_chatListeners.forEach([&](ImChatListener *l) { l->didFinishedReceiveOfflineMessages(caughtUp); });
    if (!caughtUp.isEmpty())
        m_chatListeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
}

void XmppImClient::requestArchive()
{
    if (!m_conn || !hasStore())
        return;
    if (m_archiveRoom.isEmpty())
        m_catchingUp = true;
    m_archiveQueryId = newId();
    const QString after = lastArchiveId(m_archiveRoom);
    const QByteArray iqId = QStringLiteral("archive%1").arg(m_nextId++).toUtf8();
    xmpp_id_handler_add(
        m_conn,
        [](xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata) {
            static_cast<XmppImClient *>(userdata)->receivedArchivePage(stanza);
            return 0;
        },
        iqId.constData(), this);
    const QString to =
        m_archiveRoom.isEmpty() ? QString() : QStringLiteral(" to='%1'").arg(xml(roomJid(m_archiveRoom)));
    sendXml(QStringLiteral("<iq type='set' id='%1'%6><query xmlns='%2' queryid='%3'>"
                           "<set xmlns='http://jabber.org/protocol/rsm'><max>%4</max>%5</set></query></iq>")
                .arg(QString::fromUtf8(iqId), QLatin1String(kMamNs), m_archiveQueryId)
                .arg(kArchivePageSize)
                .arg(after.isEmpty() ? QString() : QStringLiteral("<after>%1</after>").arg(xml(after)), to));
}

void XmppImClient::receivedArchivePage(xmpp_stanza_t *result)
{
    if (m_archiveQueryId.isEmpty() || !hasStore())
        return;
    xmpp_stanza_t *fin = xmpp_stanza_get_child_by_name_and_ns(result, "fin", kMamNs);
    if (attributeOf(result, "type") == QLatin1String("result") && fin) {
        xmpp_stanza_t *set = xmpp_stanza_get_child_by_name(fin, "set");
        const QString last = textOf(set ? xmpp_stanza_get_child_by_name(set, "last") : nullptr);
        if (!last.isEmpty())
            rememberArchiveId(last, m_archiveRoom);
        if (attributeOf(fin, "complete") != QLatin1String("true") && !last.isEmpty()) {
            requestArchive();
            return;
        }
    }
    // This archive is done (or could not be read); the next one follows.
    if (m_archiveRoom.isEmpty())
        m_catchingUp = false;
    else
        m_roomsCaughtUp.insert(m_archiveRoom);
    m_archiveQueryId.clear();
    catchUpNextRoom();
}

} // namespace platform
