#include "platform/services/XmppImClient.h"

#include <QUuid>

#include <strophe.h>

#include "platform/services/XmppStanzaText.h"

// Read marks: the user read messages a peer sent. The marks of messages read together leave together,
// as receipts do: a mark waits a moment for those that follow, and then one stanza to each peer carries
// them all (up to 64), a <displayed/> element per message. So a chat that shows a page of unread
// messages at once costs the peer, the server and both archives one stanza, not one a message, and the
// archive a new device catches up from is not buried under marks. A stanza with a single mark, as
// earlier versions send it, reads the same.

namespace platform {

namespace {
const char *const kReadMarkersNs = "urn:xmpp:chat-markers:0";
} // namespace

void XmppImClient::transmitReadAck(const ImMessage &kept)
{
    QStringList &due = m_readMarksDue[kept.from];
    if (!due.contains(kept.messageId))
        due.append(kept.messageId);
    if (due.size() >= kMaxReadMarksPerStanza) {
        sendReadMarks();
        return;
    }
    if (m_readMarksTask == 0)
        m_readMarksTask = Scheduler::instance().after(this, kReadMarkDelayMSecs, [this] {
            m_readMarksTask = 0;
            sendReadMarks();
        });
}

// The marks that wait, in as few stanzas to each peer as the cap allows; while the connection is down
// they wait for it. The marks are archived, so a peer that is away gets them when it catches up.
void XmppImClient::sendReadMarks()
{
    if (!isLoggedIn() || !m_conn)
        return;
    Scheduler::instance().cancel(m_readMarksTask);
    m_readMarksTask = 0;
    const QHash<QString, QStringList> due = std::move(m_readMarksDue);
    m_readMarksDue.clear();
    for (auto it = due.cbegin(); it != due.cend(); ++it) {
        const QStringList &ids = it.value();
        for (qsizetype start = 0; start < ids.size(); start += kMaxReadMarksPerStanza) {
            QString marks;
            for (const QString &id : ids.mid(start, kMaxReadMarksPerStanza))
                marks += QStringLiteral("<displayed xmlns='%1' id='%2'/>")
                             .arg(QLatin1String(kReadMarkersNs), id.toHtmlEscaped());
            sendXml(QStringLiteral("<message type='chat' to='%1' id='%2'>%3<store xmlns='urn:xmpp:hints'/>"
                                   "</message>")
                        .arg(userJid(it.key()).toHtmlEscaped(),
                             QUuid::createUuid().toString(QUuid::WithoutBraces), marks));
        }
    }
}

// The peer's read marks for messages of ours: each <displayed/> of the stanza, up to the number a
// sender puts in one. Only messages this account sent to that very peer count.
void XmppImClient::receivedReadMarks(xmpp_stanza_t *first, const QString &sender)
{
    int taken = 0;
    for (xmpp_stanza_t *mark = first; mark && taken < kMaxReadMarksPerStanza;
         mark = xmpp_stanza_get_next(mark)) {
        const char *name = xmpp_stanza_get_name(mark);
        const char *ns = xmpp_stanza_get_ns(mark);
        if (!name || !ns || qstrcmp(name, "displayed") != 0 || qstrcmp(ns, kReadMarkersNs) != 0)
            continue;
        ++taken;
        m_messages.markReadByPeer(stanzaAttribute(mark, "id"), sender);
    }
}

} // namespace platform
