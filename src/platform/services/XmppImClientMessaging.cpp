#include "platform/services/XmppImClient.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include <strophe.h>

#include "platform/foundation/Clock.h"
#include "platform/services/ImMessageContent.h"
#include "platform/services/XmppPayload.h"
#include "platform/services/XmppStanzaText.h"

// One-to-one messages: sending with the server's acknowledgements, receiving, receipts and read
// markers. The archive's pages are read in XmppImClientArchive.cpp.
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
const char *const kStanzasNs = "urn:ietf:params:xml:ns:xmpp-stanzas";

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

// What other clients show of a message without our payload.
QString plainText(const ImMessage &message)
{
    const int type = message.firstBodyType();
    if (type == ImMessageBody::Text || type == ImMessageBody::Command)
        return message.bodies.first().text;
    return QStringLiteral("[attachment]");
}

} // namespace

// The store

bool XmppImClient::hasStore() const
{
    return !m_storeUser.isEmpty() && m_messages.isOpen();
}

void XmppImClient::openStore()
{
    if (m_storeUser == m_currentUser && m_messages.isOpen())
        return;
    m_storeUser.clear();
    const bool existed = QFile::exists(ImStore::pathForUser(m_currentUser));
    // Opening fails what was left Delivering when the process ended, which offers the resend.
    if (!m_messages.open(m_currentUser)) {
        // A store that is damaged has been set aside and replaced; one that cannot be opened now (a
        // full disk, an I/O error, a lock) is left whole and tried again after a pause that grows while
        // it stays shut: trying at every stanza that comes would make the disk's trouble the whole
        // client's work. Until it opens nothing is kept, nor acknowledged: the user is told so, once.
        if (!m_currentUser.isEmpty()) {
            couldNotKeep();
            retryStoreLater();
        }
        return;
    }
    Scheduler::instance().cancel(m_storeRetry);
    m_storeRetry = 0;
    m_storeRetryMSecs = kFirstStoreRetryMSecs;
    m_storeUser = m_currentUser;
    m_storeIsNew = !existed;
    m_toldCouldNotKeep = false;
    m_store.takeOverArchivePositions(archiveStateFilePath());
}

void XmppImClient::reopenStore()
{
    openStore();
    if (!hasStore())
        return;
    // What came while the store was shut was not kept: the archive position must not move past it
    // until a catch-up, started once this pass is over, has read it back.
    m_archiveGap = true;
    later([this] {
        if (isLoggedIn() && hasStore())
            startCatchUp();
    });
}

void XmppImClient::retryStoreLater()
{
    if (m_storeRetry != 0)
        return;
    const int pause = m_storeRetryMSecs;
    m_storeRetryMSecs = std::min(m_storeRetryMSecs * 2, kLastStoreRetryMSecs);
    m_storeRetry = Scheduler::instance().after(this, pause, [this] {
        m_storeRetry = 0;
        // Signed off meanwhile, the next sign-in opens it; signed in anew, that did already.
        if (isLoggedIn() && !hasStore())
            reopenStore();
    });
}

void XmppImClient::closeStore()
{
    // What arrived is kept before the store goes; receipts still waiting go with the account (below).
    takeInArrivals();
    // The next account, or the next sign-in, is told afresh when its messages cannot be kept, and
    // tries its store again from the first pause on.
    m_toldCouldNotKeep = false;
    Scheduler::instance().cancel(m_storeRetry);
    m_storeRetry = 0;
    m_storeRetryMSecs = kFirstStoreRetryMSecs;
    m_arrivedPositions.clear();
    m_archiveGap = false;
    // Sends still waiting end here: nobody is signed in to finish them.
    const QList<PendingSend> pending = std::move(m_pendingSends);
    m_pendingSends.clear();
    for (const PendingSend &entry : pending) {
        Scheduler::instance().cancel(entry.deadline);
        const ImError failure = error(ImError::NotLoggedIn, QStringLiteral("signed out before it was sent"));
        if (const std::optional<ImMessage> failed = m_messages.settleSend(entry.key, failure))
            m_messages.reportSent(*failed, failure, {}, entry.completion);
    }
    const QHash<QString, ChatroomCompletion> joins = std::move(m_chatroomJoins);
    m_chatroomJoins.clear();
    for (auto it = joins.cbegin(); it != joins.cend(); ++it)
        it.value()(ImChatroom{it.key(), {}}, error(ImError::NotLoggedIn, QStringLiteral("signed out")));
    m_chatrooms.clear();
    m_occupants.clear();
    // Receipts still waiting were for the account signed out (sign-off sends them first).
    Scheduler::instance().cancel(m_receiptsTask);
    m_receiptsTask = 0;
    m_receiptsDue.clear();
    Scheduler::instance().cancel(m_readMarksTask);
    m_readMarksTask = 0;
    m_readMarksDue.clear();
    endCallLocally(ImCallSession::NoReason);
    m_messages.close();
    m_storeUser.clear();
    m_catchingUp = false;
    m_caughtUp.clear();
    forgetArchiveQueries();
}

QList<ImMessage> XmppImClient::loadMessagesBefore(const QString &chatter, int type, qint64 beforeTime,
                                                  int count) const
{
    const QList<ImMessage> page = StoredImClient::loadMessagesBefore(chatter, type, beforeTime, count);
    // Fewer than asked: older messages may still be in the server's archive. Asking for them changes
    // nothing the caller sees now; what comes is reported as it is kept.
    if (hasStore() && page.size() < count)
        const_cast<XmppImClient *>(this)->wantOlderHistory(chatter, type);
    return page;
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
    const ImMessageKey key = ImMessageKey::of(ImMessageLedger::outgoing(message, m_currentUser));
    const bool waiting = std::any_of(m_pendingSends.begin(), m_pendingSends.end(),
                                     [&](const PendingSend &p) { return p.key == key; });
    ImMessage current;
    if (m_messages.refuseResend(message, waiting, completion, &current))
        return current;
    return send(current, std::move(progress), std::move(completion));
}

ImMessage XmppImClient::send(const ImMessage &message, Progress progress, MessageCompletion completion)
{
    ImMessage sending = ImMessageLedger::outgoing(message, m_currentUser);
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
        m_messages.refuseSend(sending, failure, completion);
        return sending;
    }
    m_messages.keepOutgoing(sending, attachmentFolder());

    PendingSend pending;
    pending.uploading = needsUpload(sending);
    pending.key = ImMessageKey::of(sending);
    pending.progress = std::move(progress);
    pending.completion = std::move(completion);
    pending.deadline = Scheduler::instance().after(this, kSendTimeoutMSecs, [this, key = pending.key] {
        finishSend(key, error(ImError::SendTimedOut, QStringLiteral("the server did not acknowledge it")));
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
        startUpload(pending.key);
        return;
    }
    const std::optional<ImMessage> kept = m_store.message(pending.key);
    if (!kept || !m_conn)
        return;
    const QString json = XmppPayload::encode(*kept);
    if (kept->messageType != ImMessage::Chat) {
        sendXml(QStringLiteral("<message type='groupchat' to='%1' id='%2'><body>%3</body>"
                               "<payload xmlns='%4'>%5</payload><origin-id xmlns='%6' id='%2'/></message>")
                    .arg(xml(roomJid(kept->conversationChatter)), xml(kept->messageId), xml(plainText(*kept)),
                         QLatin1String(kPayloadNs), xml(json), QLatin1String(kStanzaIdNs)));
        pending.sequence = m_sentStanzas;
        requestAckSoon();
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
    requestAckSoon();
}

void XmppImClient::transmitPending()
{
    for (PendingSend &pending : m_pendingSends)
        transmit(pending);
}

// One request for the server's acknowledgement covers every message sent before it: it goes after the
// messages sent in this pass of the event loop, in the write that takes them out (see pump()), and
// while one is unanswered no other goes (its answer asks again for what was sent meanwhile). A burst
// of messages costs one request, a lone message one at once.
void XmppImClient::requestAckSoon()
{
    if (m_ackRequestDue)
        return;
    m_ackRequestDue = true;
    later([this] {
        m_ackRequestDue = false;
        requestAck();
    });
}

void XmppImClient::requestAck()
{
    if (m_ackAwaited || !m_conn || m_phase != Phase::SignedIn)
        return;
    const bool unacknowledged = std::any_of(m_pendingSends.begin(), m_pendingSends.end(),
                                            [](const PendingSend &p) { return p.sequence != 0; });
    if (!unacknowledged)
        return;
    m_ackAwaited = true;
    sendXml(QStringLiteral("<r xmlns='urn:xmpp:sm:3'/>"));
}

void XmppImClient::receivedAck(quint32 handled)
{
    m_ackAwaited = false;
    QList<PendingSend> acknowledged;
    for (auto it = m_pendingSends.begin(); it != m_pendingSends.end();) {
        if (it->sequence != 0 && it->sequence <= handled) {
            acknowledged.append(std::move(*it));
            it = m_pendingSends.erase(it);
        } else {
            ++it;
        }
    }
    // The messages one acknowledgement covers turn Delivered in one transaction, and are reported once
    // that is kept.
    QList<std::pair<const PendingSend *, ImMessage>> settled;
    m_store.inOneTransaction([&] {
        for (const PendingSend &pending : acknowledged) {
            Scheduler::instance().cancel(pending.deadline);
            if (const std::optional<ImMessage> delivered = m_messages.settleSend(pending.key, std::nullopt))
                settled.append({&pending, *delivered});
        }
    });
    for (const auto &[pending, delivered] : settled)
        m_messages.reportSent(delivered, std::nullopt, pending->progress, pending->completion);
    // Sent after the request this answers: they want one of their own.
    requestAck();
}

void XmppImClient::finishSend(const ImMessageKey &key, const ImErrorOpt &failure)
{
    const auto it = std::find_if(m_pendingSends.begin(), m_pendingSends.end(),
                                 [&](const PendingSend &p) { return p.key == key; });
    if (it == m_pendingSends.end())
        return;
    const PendingSend pending = *it;
    m_pendingSends.erase(it);
    Scheduler::instance().cancel(pending.deadline);
    // A receipt may have come before the acknowledgement: that state stays.
    if (const std::optional<ImMessage> settled = m_messages.settleSend(key, failure))
        m_messages.reportSent(*settled, failure, pending.progress, pending.completion);
}

// Receiving

void XmppImClient::receivedStanza(xmpp_stanza_t *stanza)
{
    if (!hasStore()) {
        // Nothing can keep it: it stays unacknowledged, and the archive hands it over once the store
        // opens (retryStoreLater()).
        m_ackHeld = true;
        return;
    }
    // Signing off, nothing more is taken in: it stays unacknowledged at the server, whose archive hands
    // it over at the next sign-in, and the sign-off does not wait behind a burst.
    if (m_phase == Phase::SigningOff) {
        m_ackHeld = true;
        return;
    }
    // The archive's answers come from the archive asked (the account's own address, or the group's
    // room) and carry the archived stanza.
    if (xmpp_stanza_t *result = xmpp_stanza_get_child_by_name_and_ns(stanza, "result", kMamNs)) {
        receivedArchiveResult(stanza, result);
        return;
    }
    const char *type = xmpp_stanza_get_type(stanza);
    const QString from = stanzaAttribute(stanza, "from");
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
    const QString type = stanzaAttribute(stanza, "type");
    const QString from = stanzaAttribute(stanza, "from");
    const QString bare = from.section(QLatin1Char('/'), 0, 0);
    const QString domainSuffix = QLatin1Char('@') + m_settings.domain;
    if (!bare.endsWith(domainSuffix))
        return;
    const QString sender = bare.chopped(domainSuffix.size());
    if (sender.isEmpty())
        return;
    const bool fromMe = sender == m_currentUser;
    const QString to = stanzaAttribute(stanza, "to").section(QLatin1Char('/'), 0, 0);
    // Our own messages come back only from the archive, addressed to their peer.
    QString peer = sender;
    if (fromMe) {
        if (!fromArchive || !to.endsWith(domainSuffix))
            return;
        peer = to.chopped(domainSuffix.size());
    }

    if (!fromArchive && !m_catchingUp)
        rememberServerArchiveId(stanza);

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

    // Receipts and read markers count only for messages this account sent to that very peer.
    if (xmpp_stanza_t *received = xmpp_stanza_get_child_by_name_and_ns(stanza, "received", kReceiptsNs)) {
        if (!fromMe)
            receivedReceipts(received, sender);
        return;
    }
    if (xmpp_stanza_t *displayed = xmpp_stanza_get_child_by_name_and_ns(stanza, "displayed", kMarkersNs)) {
        if (!fromMe)
            receivedReadMarks(displayed, sender);
        return;
    }

    xmpp_stanza_t *payloadElement = xmpp_stanza_get_child_by_name_and_ns(stanza, "payload", kPayloadNs);
    xmpp_stanza_t *body = xmpp_stanza_get_child_by_name(stanza, "body");
    if (!payloadElement && !body)
        return;
    ImMessage message;
    message.messageId = stanzaAttribute(stanza, "id");
    if (xmpp_stanza_t *origin = xmpp_stanza_get_child_by_name_and_ns(stanza, "origin-id", kStanzaIdNs))
        message.messageId = stanzaAttribute(origin, "id");
    if (message.messageId.isEmpty() || message.messageId.size() > 128)
        return;
    message.messageType = ImMessage::Chat;
    message.from = sender;
    message.to = fromMe ? peer : m_currentUser;
    message.conversationChatter = peer;
    message.timestamp = archivedAt > 0 ? archivedAt : Clock::nowMSecsSinceEpoch();
    message.deliveryState = ImMessage::Delivered;
    message.isRead = fromMe;
    // Our payload, when there is one, is the message: the plain body is for other clients.
    if (payloadElement)
        XmppPayload::decode(stanzaText(payloadElement), message);
    else
        message.bodies = {ImMessageBody::textBody(stanzaText(body).left(XmppPayload::kMaxBytes))};
    const QString receiptTo =
        !fromMe && xmpp_stanza_get_child_by_name_and_ns(stanza, "request", kReceiptsNs) ? sender : QString();
    // Nothing to show: refused on purpose, so acknowledged, but neither kept nor told.
    const bool showable = ImMessageContent::isShowable(message);

    if (!fromArchive) {
        if (!showable) {
            if (!receiptTo.isEmpty())
                sendReceipt(receiptTo, message.messageId);
            return;
        }
        arrived(message, receiptTo); // what was seen before (a resend, a copy) is dropped there
        return;
    }
    // Commands steer the app when they arrive, never from the archive.
    if (m_messages.isKnown(ImMessageKey::of(message)) || message.firstBodyType() == ImMessageBody::Command)
        return;
    if (!receiptTo.isEmpty() && m_archiveQuery)
        m_archiveQuery->receipts.append({receiptTo, message.messageId});
    if (showable)
        keepArchived(message, !fromMe);
}

void XmppImClient::arrived(const ImMessage &message, const QString &receiptTo)
{
    m_arrivals.append({message, receiptTo});
}

void XmppImClient::takeInArrivals()
{
    const QList<Arrival> arrivals = std::move(m_arrivals);
    m_arrivals.clear();
    const QHash<QString, QString> positions = std::move(m_arrivedPositions);
    m_arrivedPositions.clear();
    if (!hasStore()) {
        // Nothing can keep them: they stay unacknowledged.
        m_ackHeld = m_ackHeld || !arrivals.isEmpty();
    } else {
        QList<ImMessage> messages;
        messages.reserve(arrivals.size());
        for (const Arrival &arrival : arrivals)
            messages.append(arrival.message);
        const bool kept = messages.isEmpty() || m_messages.receiveTogether(messages);
        // A listener that heard them may have signed the account off: what waited went with it.
        if (!hasStore())
            return;
        if (kept) {
            if (!m_archiveGap) {
                for (auto it = positions.cbegin(); it != positions.cend(); ++it)
                    m_store.noteArchivePosition(it.key(), it.value());
            }
        } else {
            // Unacknowledged, the messages stay with the server; the positions stay before them.
            m_ackHeld = true;
            m_archiveGap = true;
            couldNotKeep();
        }
        for (const Arrival &arrival : arrivals) {
            // A command is handled when it is told, kept or not.
            if (!arrival.receiptTo.isEmpty() &&
                (kept || arrival.message.firstBodyType() == ImMessageBody::Command))
                sendReceipt(arrival.receiptTo, arrival.message.messageId);
        }
    }
    if (m_ackAnswerDue)
        answerAckRequest();
}

void XmppImClient::couldNotKeep()
{
    if (m_toldCouldNotKeep)
        return;
    m_toldCouldNotKeep = true;
    const ImError failure =
        error(ImError::StorageFailed, QStringLiteral("received messages could not be kept on this device"));
    m_chatListeners.forEach([&](ImChatListener *l) { l->didFailToKeepReceivedMessages(failure); });
}

void XmppImClient::receivedAckRequest()
{
    if (!m_arrivals.isEmpty()) {
        m_ackAnswerDue = true;
        return;
    }
    answerAckRequest();
}

// Our answer counts every stanza of the server handled so far, the messages among them kept; after a
// message the store could not keep it stays at the count before it, so the server holds on to it.
void XmppImClient::answerAckRequest()
{
    m_ackAnswerDue = false;
    if (!m_streamManaged || !m_conn)
        return;
    if (!m_ackHeld)
        m_keptStanzas = m_receivedStanzas;
    sendXml(QStringLiteral("<a xmlns='urn:xmpp:sm:3' h='%1'/>").arg(m_keptStanzas));
}

// A message of ours that came back as an error, from its receiver's address or from the server.
void XmppImClient::receivedBounce(xmpp_stanza_t *stanza, const QString &sender)
{
    const QString id = stanzaAttribute(stanza, "id");
    if (m_call && m_call->sessionId == id && m_call->peer == sender && !m_call->incoming) {
        // The call's proposal found nobody to ring.
        endCallLocally(ImCallSession::Offline);
        return;
    }
    const ImMessageKey key{sender, ImMessage::Chat, m_currentUser, id};
    if (id.isEmpty() || !m_store.message(key))
        return;
    xmpp_stanza_t *errorElement = xmpp_stanza_get_child_by_name(stanza, "error");
    const bool policy =
        errorElement && xmpp_stanza_get_child_by_name_and_ns(errorElement, "policy-violation", kStanzasNs);
    const ImError failure = policy ? error(ImError::MessageContainsForbiddenWords,
                                           QStringLiteral("the server refused the message's content"))
                                   : error(ImError::General, QStringLiteral("the message was not delivered"));
    if (std::any_of(m_pendingSends.begin(), m_pendingSends.end(),
                    [&](const PendingSend &p) { return p.key == key; })) {
        finishSend(key, failure);
        return;
    }
    // Acknowledged already, refused afterwards.
    if (const std::optional<ImMessage> failed = m_messages.settleSend(key, failure))
        m_messages.reportSent(*failed, failure, {}, {});
}

// A receipt waits a little for those of the messages that follow, so that a burst (or a catch-up)
// costs the server and the peer one stanza, not one each. It is asked for only once the message is
// kept (or refused on purpose).
void XmppImClient::sendReceipt(const QString &peer, const QString &messageId)
{
    QStringList &due = m_receiptsDue[peer];
    due.append(messageId);
    if (due.size() >= kMaxReceiptsPerStanza) {
        sendReceipts();
        return;
    }
    if (m_receiptsTask == 0)
        m_receiptsTask = Scheduler::instance().after(this, kReceiptDelayMSecs, [this] {
            m_receiptsTask = 0;
            sendReceipts();
        });
}

// The receipts that wait, one stanza to each peer; while the connection is down they wait for it.
void XmppImClient::sendReceipts()
{
    if (!isLoggedIn() || !m_conn)
        return;
    Scheduler::instance().cancel(m_receiptsTask);
    m_receiptsTask = 0;
    const QHash<QString, QStringList> due = std::move(m_receiptsDue);
    m_receiptsDue.clear();
    for (auto it = due.cbegin(); it != due.cend(); ++it) {
        QString receipts;
        for (const QString &id : it.value())
            receipts +=
                QStringLiteral("<received xmlns='%1' id='%2'/>").arg(QLatin1String(kReceiptsNs), xml(id));
        sendXml(QStringLiteral("<message type='chat' to='%1' id='%2'>%3</message>")
                    .arg(xml(userJid(it.key())), newId(), receipts));
    }
}

// The peer's receipts for messages of ours, each of the stanza's, kept in one transaction.
void XmppImClient::receivedReceipts(xmpp_stanza_t *first, const QString &sender)
{
    m_store.inOneTransaction([&] {
        for (xmpp_stanza_t *received = first; received; received = xmpp_stanza_get_next(received)) {
            const char *name = xmpp_stanza_get_name(received);
            const char *ns = xmpp_stanza_get_ns(received);
            if (name && ns && qstrcmp(name, "received") == 0 && qstrcmp(ns, kReceiptsNs) == 0)
                m_messages.markDeliveredByPeer(stanzaAttribute(received, "id"), sender);
        }
    });
}

} // namespace platform
