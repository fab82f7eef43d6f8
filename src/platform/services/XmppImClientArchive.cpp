#include "platform/services/XmppImClient.h"

#include <algorithm>

#include <QUuid>

#include <strophe.h>

#include "platform/foundation/AppHome.h"
#include "platform/services/XmppServerStamps.h"
#include "platform/services/XmppStamp.h"
#include "platform/services/XmppStanzaText.h"

// The server's archives (XEP-0313 with result set management): the catch-up after a sign-in and the
// older history of a conversation.
//
// The catch-up reads from the newest page back (an empty <before/> first, then before each page's
// first entry), so the newest messages are kept and shown first, and stops at the entry it read up to
// the time before. A store that has read no archive yet takes the newest page of messages only: older
// history comes when a chat asks for messages its store does not have. A page of the archive is a page
// of entries, and an archive holds more than messages (receipts, read marks, call signals, what a
// misbehaving peer sends): a read goes on, page after page, until it has found a page's worth of
// messages, up to a bound of pages. Each page is kept in one transaction with the position it reaches;
// the position moves only when the catch-up has closed the gap to the one before, so a catch-up cut
// short is read again from the newest page. One that reaches its bound of pages first keeps a span of
// what it read (ImArchiveProgress) and leaves the position before what it did not: once the sign-in's
// catch-up is over, the gap below is read in steps of the same bound, each kept with how far it got,
// until it meets what was read before or the archive's start. A conversation's history the user asks
// for goes before the next page of such a step, so nothing the user sees waits on it.

namespace platform {

namespace {
const char *const kArchiveMamNs = "urn:xmpp:mam:2";
const char *const kForwardNs = "urn:xmpp:forward:0";
const char *const kDelayNs = "urn:xmpp:delay";
const char *const kRsmNs = "http://jabber.org/protocol/rsm";
constexpr int kArchivePageSize = 100;

QString historyKey(const QString &chatter, int type)
{
    return QString::number(type) + QLatin1Char('/') + chatter;
}

// How many messages a page brought: one a peer repeated under the same id counts once.
int distinctMessages(const QList<ImStore::ArchivedMessage> &page)
{
    QSet<ImMessageKey> keys;
    for (const ImStore::ArchivedMessage &entry : page)
        keys.insert(ImMessageKey::of(entry.message));
    return int(keys.size());
}
} // namespace

QString XmppImClient::archiveStateFilePath() const
{
    // Where an earlier version kept the positions; the store takes them over when it opens.
    return AppHome::libraryPath() + QStringLiteral("/XmppImClient/archive-") + m_storeUser +
           QStringLiteral(".json");
}

void XmppImClient::rememberArchiveId(const QString &id, const QString &roomId)
{
    // Noted once what arrived with it is kept (takeInArrivals()), and not at all after a message that
    // could not be kept: the next catch-up reads back to it.
    if (hasStore() && !m_archiveGap)
        m_arrivedPositions.insert(roomId, id);
}

void XmppImClient::rememberServerArchiveId(xmpp_stanza_t *message, const QString &roomId)
{
    const QString id = archiveStanzaId(message, roomId.isEmpty() ? userJid(m_currentUser) : roomJid(roomId));
    if (!id.isEmpty())
        rememberArchiveId(id, roomId);
}

void XmppImClient::sendPageReceipts(const ArchiveQuery &query)
{
    for (const auto &[peer, id] : query.receipts)
        sendReceipt(peer, id);
}

void XmppImClient::forgetArchiveQueries()
{
    m_archiveQuery.reset();
    m_archivesBehind.clear();
    m_historyWanted.clear();
    m_historyComplete.clear();
    m_historyBefore.clear();
}

void XmppImClient::startCatchUp()
{
    m_roomsToCatchUp.clear();
    m_roomsCaughtUp.clear();
    m_groupsKnown = false;
    m_catchUpReportDue = true;
    m_caughtUp.clear();
    // A query of the connection before has no answer coming; the gaps are found again.
    m_archiveQuery.reset();
    m_archivesBehind.clear();
    m_historyWanted.clear();
    // This catch-up reads back to the position kept, past what could not be kept live.
    m_archiveGap = false;
    if (!m_conn || !hasStore())
        return;
    m_catchingUp = true;
    startArchiveQuery(ArchiveQuery{});
}

void XmppImClient::startArchiveQuery(ArchiveQuery query)
{
    if (!query.history) {
        const ImArchiveProgress progress = m_store.archiveProgress(query.room);
        query.known = query.closesGap ? progress.gapEnd() : progress.newestRead();
        if (query.closesGap)
            query.before = progress.gapStart();
        query.neverRead = progress.position.isEmpty();
        query.foundBefore = progress.found();
    }
    m_archiveQuery = std::move(query);
    sendArchiveQuery();
}

void XmppImClient::catchUpNextRoom()
{
    if (m_archiveQuery)
        return; // an archive is being read; the next query follows it
    if (!hasStore())
        return; // nothing could keep a page: the catch-up once the store opens reads the rooms
    // Someone waits for older history: it goes before the rooms.
    while (!m_historyWanted.isEmpty() && isLoggedIn()) {
        const WantedHistory wanted = m_historyWanted.takeFirst();
        ArchiveQuery query;
        query.history = true;
        query.chatter = wanted.chatter;
        query.type = wanted.type;
        if (wanted.type == ImMessage::GroupChat) {
            if (!isGroup(wanted.chatter))
                continue;
            query.room = wanted.chatter;
        }
        const QString key = historyKey(wanted.chatter, wanted.type);
        query.before = m_historyBefore.value(key, m_store.oldestArchiveId(wanted.chatter, wanted.type));
        startArchiveQuery(std::move(query));
        return;
    }
    while (!m_roomsToCatchUp.isEmpty()) {
        const QString roomId = m_roomsToCatchUp.takeFirst();
        if (isGroup(roomId) && !m_roomsCaughtUp.contains(roomId)) {
            ArchiveQuery query;
            query.room = roomId;
            startArchiveQuery(std::move(query));
            return;
        }
    }
    if (m_catchingUp || !m_groupsKnown)
        return;
    if (m_catchUpReportDue) {
        // Everything is read: what came is handed over in the order it was sent.
        m_catchUpReportDue = false;
        QList<ImMessage> caughtUp = std::move(m_caughtUp);
        m_caughtUp.clear();
        std::stable_sort(caughtUp.begin(), caughtUp.end(),
                         [](const ImMessage &a, const ImMessage &b) { return a.timestamp < b.timestamp; });
        m_chatListeners.forEach([&](ImChatListener *l) { l->didFinishedReceiveOfflineMessages(caughtUp); });
        if (!caughtUp.isEmpty())
            m_chatListeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
        // A listener may have signed the account off.
        if (m_archiveQuery || !hasStore())
            return;
    }
    closeNextGap();
}

void XmppImClient::closeNextGap()
{
    while (!m_archivesBehind.isEmpty() && isLoggedIn()) {
        const QString archive = m_archivesBehind.first();
        if ((!archive.isEmpty() && !isGroup(archive)) || !m_store.archiveProgress(archive).hasGap()) {
            m_archivesBehind.removeFirst();
            continue;
        }
        ArchiveQuery query;
        query.room = archive;
        query.closesGap = true;
        startArchiveQuery(std::move(query));
        return;
    }
}

void XmppImClient::wantOlderHistory(const QString &chatter, int type)
{
    if (!hasStore() || !isLoggedIn() || chatter.isEmpty() ||
        (type != ImMessage::Chat && type != ImMessage::GroupChat))
        return;
    const QString key = historyKey(chatter, type);
    const auto same = [&](const WantedHistory &w) { return w.chatter == chatter && w.type == type; };
    if (m_historyComplete.contains(key) ||
        std::any_of(m_historyWanted.begin(), m_historyWanted.end(), same) ||
        (m_archiveQuery && m_archiveQuery->history && m_archiveQuery->chatter == chatter &&
         m_archiveQuery->type == type))
        return;
    m_historyWanted.append({chatter, type});
    later([this] { catchUpNextRoom(); });
}

void XmppImClient::sendArchiveQuery()
{
    if (!m_conn || !m_archiveQuery)
        return;
    ArchiveQuery &query = *m_archiveQuery;
    ++query.pages;
    query.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    query.page.clear();
    query.fromOthers.clear();
    query.receipts.clear();
    const QByteArray iqId = QStringLiteral("archive%1").arg(m_nextId++).toUtf8();
    xmpp_id_handler_add(
        m_conn,
        [](xmpp_conn_t *, xmpp_stanza_t *stanza, void *userdata) {
            auto *client = static_cast<XmppImClient *>(userdata);
            // An answer of someone else's is no answer: the archive's may still come.
            if (client->m_archiveQuery && !client->isFromArchiveAsked(stanza))
                return 1;
            client->receivedArchivePage(stanza);
            return 0;
        },
        iqId.constData(), this);
    const QString to = query.room.isEmpty()
                           ? QString()
                           : QStringLiteral(" to='%1'").arg(roomJid(query.room).toHtmlEscaped());
    // One conversation of the account's own archive is asked for by its peer's address.
    const QString form =
        query.history && query.room.isEmpty()
            ? QStringLiteral("<x xmlns='jabber:x:data' type='submit'><field var='FORM_TYPE' type='hidden'>"
                             "<value>%1</value></field><field var='with'><value>%2</value></field></x>")
                  .arg(QLatin1String(kArchiveMamNs), userJid(query.chatter).toHtmlEscaped())
            : QString();
    const QString before = query.before.isEmpty()
                               ? QStringLiteral("<before/>")
                               : QStringLiteral("<before>%1</before>").arg(query.before.toHtmlEscaped());
    sendXml(QStringLiteral("<iq type='set' id='%1'%2><query xmlns='%3' queryid='%4'>%5"
                           "<set xmlns='%6'><max>%7</max>%8</set></query></iq>")
                .arg(QString::fromUtf8(iqId), to, QLatin1String(kArchiveMamNs), query.id, form,
                     QLatin1String(kRsmNs))
                .arg(kArchivePageSize)
                .arg(before));
}

void XmppImClient::receivedArchiveResult(xmpp_stanza_t *stanza, xmpp_stanza_t *result)
{
    // The archive's answers come from the archive asked (the account's own address, or the group's
    // room) and carry the archived stanza.
    if (!m_archiveQuery)
        return;
    ArchiveQuery &query = *m_archiveQuery;
    if (!isFromArchiveAsked(stanza) || stanzaAttribute(result, "queryid") != query.id)
        return;
    const QString archiveId = stanzaAttribute(result, "id");
    if (!query.history && !query.known.isEmpty() && archiveId == query.known) {
        // The entry read up to before: this page's older results were read then, and kept or removed.
        query.reachedKnown = true;
        query.page.clear();
        query.fromOthers.clear();
        query.pushes.clear();
        query.receipts.clear();
        return;
    }
    xmpp_stanza_t *forwarded = xmpp_stanza_get_child_by_name_and_ns(result, "forwarded", kForwardNs);
    xmpp_stanza_t *delay =
        forwarded ? xmpp_stanza_get_child_by_name_and_ns(forwarded, "delay", kDelayNs) : nullptr;
    xmpp_stanza_t *inner = forwarded ? xmpp_stanza_get_child_by_name(forwarded, "message") : nullptr;
    if (!inner)
        return;
    const qint64 archivedAt = xmppStampMSecs(stanzaAttribute(delay, "stamp"));
    query.resultId = archiveId;
    if (query.room.isEmpty())
        receivedMessage(inner, true, archivedAt);
    else
        receivedRoomArchiveMessage(inner, query.room, archivedAt);
    if (m_archiveQuery)
        m_archiveQuery->resultId.clear();
}

bool XmppImClient::isFromArchiveAsked(xmpp_stanza_t *stanza) const
{
    if (!m_archiveQuery)
        return false;
    // The account's own archive answers from its bare address, or from none (the server's own).
    const QString from = stanzaAttribute(stanza, "from");
    return m_archiveQuery->room.isEmpty() ? from.isEmpty() || from == userJid(m_currentUser)
                                          : from == roomJid(m_archiveQuery->room);
}

void XmppImClient::keepArchived(const ImMessage &message, bool fromOthers)
{
    if (!m_archiveQuery)
        return;
    ImMessage kept = message;
    // History the user scrolls back to is not news.
    if (m_archiveQuery->history)
        kept.isRead = true;
    m_archiveQuery->page.append({kept, m_archiveQuery->resultId});
    if (fromOthers)
        m_archiveQuery->fromOthers.insert(ImMessageKey::of(kept));
}

void XmppImClient::receivedArchivePage(xmpp_stanza_t *result)
{
    if (!m_archiveQuery || !hasStore())
        return;
    ArchiveQuery query = std::move(*m_archiveQuery);
    m_archiveQuery.reset();
    xmpp_stanza_t *fin = xmpp_stanza_get_child_by_name_and_ns(result, "fin", kArchiveMamNs);
    const bool answered = stanzaAttribute(result, "type") == QLatin1String("result") && fin;
    xmpp_stanza_t *set = fin ? xmpp_stanza_get_child_by_name_and_ns(fin, "set", kRsmNs) : nullptr;
    const QString first = stanzaText(set ? xmpp_stanza_get_child_by_name(set, "first") : nullptr);
    const QString last = stanzaText(set ? xmpp_stanza_get_child_by_name(set, "last") : nullptr);
    const bool complete = stanzaAttribute(fin, "complete") == QLatin1String("true");
    query.found += distinctMessages(query.page);
    if (query.history) {
        finishHistoryPage(std::move(query), answered, first, complete);
        return;
    }
    const bool atStart = !answered || complete || first.isEmpty();
    // A step of a gap also ends where a conversation's history is asked for: it goes first.
    const bool atBound =
        query.pages >= kMaxArchivePagesPerRead || (query.closesGap && !m_historyWanted.isEmpty());

    if (query.newest.isEmpty() && !query.closesGap)
        query.newest = last;
    // A store that has read nothing of this archive takes its newest page of messages only: what lies
    // before is left to the history of each chat. A read that reaches its bound first leaves a gap
    // below what it read, for the next step.
    const bool enough = query.neverRead && query.found + query.foundBefore >= kArchiveMessagesWanted;
    const bool over = atStart || atBound || query.reachedKnown || enough;
    std::optional<ImArchiveProgress> progress;
    if (answered && over) {
        using Ending = ImArchiveProgress::Ending;
        const Ending ending = query.reachedKnown  ? Ending::Known
                              : atStart || enough ? Ending::Start
                                                  : Ending::Bound;
        progress = m_store.archiveProgress(query.room);
        if (query.closesGap)
            progress->readGap(first, query.found, ending);
        else
            progress->readNewest(query.newest, first, query.found, ending);
    }
    // Messages that came live earlier in this pass go in first, as they came: the page's copies of them
    // are then known and left out, and the live ones are told as news.
    takeInArrivals();
    bool isNew = false;
    for (const ImStore::ArchivedMessage &entry : std::as_const(query.page))
        isNew =
            isNew || !m_store.hasConversation(entry.message.conversationChatter, entry.message.messageType);
    const bool older = !query.before.isEmpty();
    const std::optional<QList<ImMessage>> added =
        progress ? m_store.saveArchivePage(query.page, query.room, *progress, older)
                 : m_store.saveArchivePage(query.page, query.room, QString(), older);
    if (added) {
        m_messages.notifyConversationsIfNew(isNew);
        // This page is older than those read before it: its messages go first.
        QList<ImMessage> fromOthers;
        for (const ImMessage &message : *added) {
            if (query.fromOthers.contains(ImMessageKey::of(message)))
                fromOthers.append(message);
        }
        query.added = fromOthers + query.added;
        // A store just made reads the newest messages only, and its pushes are old news: none is handed
        // over; nor are those of a gap below anything such a store has read.
        if (query.closesGap ? !query.neverRead : !m_storeIsNew) {
            for (const auto &[id, payload] : std::as_const(query.pushes))
                handOverPush(id, payload);
        }
        query.pushes.clear();
        sendPageReceipts(query);
        query.receipts.clear();
    } else {
        couldNotKeep();
    }
    if (!over && added) {
        query.before = first;
        m_archiveQuery = std::move(query);
        sendArchiveQuery();
        return;
    }
    if (query.closesGap) {
        finishGapRead(query, answered && added, progress && progress->hasGap());
        return;
    }
    // This archive is done (or could not be read); the next one follows, and a gap it left is read
    // once the sign-in's catch-up is over.
    if (answered && added && progress && progress->hasGap() && !m_archivesBehind.contains(query.room))
        m_archivesBehind.append(query.room);
    m_caughtUp.append(query.added);
    if (query.room.isEmpty()) {
        m_catchingUp = false;
        // Caught up: what the archive holds beyond this came after the sign-in.
        if (answered)
            m_storeIsNew = false;
    } else
        m_roomsCaughtUp.insert(query.room);
    catchUpNextRoom();
}

void XmppImClient::finishGapRead(const ArchiveQuery &query, bool read, bool gapLeft)
{
    // An archive that could not be read or kept is left until the next sign-in.
    if (!read || !gapLeft)
        m_archivesBehind.removeAll(query.room);
    if (!query.added.isEmpty()) {
        const QList<ImMessage> found = query.added;
        m_chatListeners.forEach([&](ImChatListener *l) { l->didFinishedReceiveOfflineMessages(found); });
        m_chatListeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
    }
    // A listener may have signed the account off; the next step waits for this one's callers.
    if (hasStore())
        later([this] { catchUpNextRoom(); });
}

// A page of a conversation's history is kept; the read goes on to the page before it until its pages
// have brought a page's worth of messages, and then reports those the store did not have at once,
// oldest first.
void XmppImClient::finishHistoryPage(ArchiveQuery query, bool answered, const QString &first, bool complete)
{
    const QString key = historyKey(query.chatter, query.type);
    // An archive that cannot answer is not asked again while this store is open. A read that stops at
    // its bound goes on from there when the chat asks again.
    const bool atStart = !answered || complete || first.isEmpty();
    if (atStart)
        m_historyComplete.insert(key);
    else
        m_historyBefore.insert(key, first);
    takeInArrivals(); // live messages first, as for a catch-up's page
    const bool isNew = !query.page.isEmpty() && !m_store.hasConversation(query.chatter, query.type);
    const std::optional<QList<ImMessage>> added =
        m_store.saveArchivePage(query.page, query.room, QString(), true);
    if (added)
        sendPageReceipts(query);
    else
        couldNotKeep();
    if (added) {
        m_messages.notifyConversationsIfNew(isNew);
        query.added = *added + query.added;
    }
    if (added && !atStart && query.found < kArchiveMessagesWanted && query.pages < kMaxArchivePagesPerRead) {
        query.before = first;
        m_archiveQuery = std::move(query);
        sendArchiveQuery();
        return;
    }
    if (!query.added.isEmpty())
        m_chatListeners.forEach(
            [&](ImChatListener *l) { l->didFinishedReceiveOfflineMessages(query.added); });
    catchUpNextRoom();
}

} // namespace platform
