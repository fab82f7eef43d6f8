/*
 * Runs one-to-one voice and video calls by exchanging small XMPP messages and keeping the single
 * running call in m_call. An outgoing call moves from Connecting through Ringing to Connected once
 * the peer proceeds; an incoming one waits in IncomingWaiting until answerCall. Every ending
 * passes through endCallLocally, which reports Disconnected and empties m_call, so a new call can
 * start. Listeners hear of changes through reportCall, which hands them a snapshot in a later pass
 * of the event loop. Signals to the peer are sent before the local state is cleared, because the
 * peer's name is read from it.
 */
#include "platform/services/XmppImClient.h"
#include "platform/services/XmppStanzaText.h"

#include <QUuid>

#include <strophe.h>

// Calls, signalling only, through Jingle message initiation: the caller proposes, the callee
// proceeds or rejects, either side retracts or finishes. No audio or video travels. A signal counts
// only from the peer of the running call and for its session; a proposal during a call is turned away
// busy.

namespace platform {

namespace {
// receivedMessage recognises call signals by the same namespace, written there as a literal, so
// the two must change together.
const char *const kJingleMessageNs = "urn:xmpp:jingle-message:0";
const char *const kJingleNs = "urn:xmpp:jingle:1";
const char *const kRtpNs = "urn:xmpp:jingle:apps:rtp:1";

// End reasons onto Jingle reasons and back.
QString jingleReason(int reason)
{
    switch (reason) {
    case ImCallSession::Hangup:
        return QStringLiteral("success");
    case ImCallSession::Reject:
        return QStringLiteral("decline");
    case ImCallSession::Busy:
        return QStringLiteral("busy");
    case ImCallSession::NoResponse:
        return QStringLiteral("timeout");
    case ImCallSession::Offline:
        return QStringLiteral("connectivity-error");
    // NoReason and unlisted codes go out as general-error, which endReasonOf reads back as
    // NoReason.
    default:
        return QStringLiteral("general-error");
    }
}

// Takes the first child of the reason element that it knows and skips unknown ones, so extra
// elements beside the reason do no harm. A decline, for example, gives Reject.
int endReasonOf(xmpp_stanza_t *signal)
{
    xmpp_stanza_t *reason = xmpp_stanza_get_child_by_name_and_ns(signal, "reason", kJingleNs);
    for (xmpp_stanza_t *child = reason ? xmpp_stanza_get_children(reason) : nullptr; child;
         child = xmpp_stanza_get_next(child)) {
        const char *name = xmpp_stanza_get_name(child);
        if (!name)
            continue;
        if (qstrcmp(name, "success") == 0 || qstrcmp(name, "cancel") == 0)
            return ImCallSession::Hangup;
        if (qstrcmp(name, "decline") == 0)
            return ImCallSession::Reject;
        if (qstrcmp(name, "busy") == 0)
            return ImCallSession::Busy;
        if (qstrcmp(name, "timeout") == 0)
            return ImCallSession::NoResponse;
        if (qstrcmp(name, "connectivity-error") == 0)
            return ImCallSession::Offline;
        if (qstrcmp(name, "general-error") == 0 || qstrcmp(name, "failed-application") == 0)
            return ImCallSession::NoReason;
    }
    // A signal with no reason, or only unknown ones, still ends the call and counts as an ordinary
    // hang-up.
    return ImCallSession::Hangup;
}
} // namespace

ImClient::CallStart XmppImClient::makeVoiceCall(const QString &chatter, int timeout)
{
    return makeCall(chatter, ImCallSession::Voice, timeout);
}

ImClient::CallStart XmppImClient::makeVideoCall(const QString &chatter, int timeout)
{
    return makeCall(chatter, ImCallSession::Video, timeout);
}

// Refusals come back in start.error with no call created and no listener told. The chatter is a
// bare user name, the form in which receivedCallSignal later compares the sender, so one
// containing '@' or '/' is refused.
ImClient::CallStart XmppImClient::makeCall(const QString &chatter, int type, int timeout)
{
    CallStart start;
    if (!isLoggedIn())
        start.error = ImError{ImError::CallInitFailed, QStringLiteral("nobody is signed in")};
    else if (chatter.isEmpty() || chatter == m_currentUser || chatter.contains(QLatin1Char('@')) ||
             chatter.contains(QLatin1Char('/')))
        start.error = ImError{ImError::CallInitFailed, QStringLiteral("no one to call")};
    else if (m_call)
        start.error = ImError{ImError::CallInitFailed, QStringLiteral("a call is running")};
    if (start.error)
        return start;
    Call call;
    call.sessionId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    call.peer = chatter;
    call.type = type;
    call.status = ImCallSession::Connecting;
    const QString sessionId = call.sessionId;
    // The timeout is in seconds and at least one: 30 waits 30000 ms, while 0 or a negative value
    // waits 1000 ms. Widening to qint64 before multiplying keeps a large timeout from overflowing
    // int.
    call.timeout = Scheduler::instance().after(this, qint64(std::max(timeout, 1)) * 1000, [this, sessionId] {
        // The timer acts only on the call it was set for: by the time it fires that call may be
        // over and another running, or the peer may have answered.
        if (!m_call || m_call->sessionId != sessionId || m_call->status == ImCallSession::Connected)
            return;
        // This task is already running, so its id is cleared before endCallLocally would cancel
        // it.
        m_call->timeout = 0;
        sendCallSignal(m_call->peer, QStringLiteral("retract"), sessionId,
                       jingleReason(ImCallSession::NoResponse));
        endCallLocally(ImCallSession::NoResponse);
    });
    m_call = call;
    // The session id doubles as the message id. If the proposal bounces, receivedBounce matches
    // that id to m_call and ends the call as Offline.
    sendXml(QStringLiteral("<message type='chat' to='%1' id='%2'><propose xmlns='%3' id='%2'>"
                           "<description xmlns='%4' media='%5'/></propose></message>")
                .arg(userJid(chatter).toHtmlEscaped(), sessionId, QLatin1String(kJingleMessageNs),
                     QLatin1String(kRtpNs),
                     type == ImCallSession::Video ? QStringLiteral("video") : QStringLiteral("audio")));
    start.session =
        ImCallSession{sessionId, chatter, type, ImCallSession::Connecting, ImCallSession::NoConnection};
    // Ringing is set here without word from the peer, after the caller has received the session as
    // Connecting. The status check keeps a call that was answered or ended meanwhile from being
    // set back.
    later([this, sessionId] {
        if (m_call && m_call->sessionId == sessionId && m_call->status == ImCallSession::Connecting) {
            m_call->status = ImCallSession::Ringing;
            reportCall(ImCallSession::NoReason);
        }
    });
    return start;
}

// The message gets a fresh id of its own, so a bounce of this signal is not mistaken for a bounced
// proposal. The session id is escaped because on incoming calls the peer chose it; element and
// reason go in unescaped and must be plain element names.
void XmppImClient::sendCallSignal(const QString &peer, const QString &element, const QString &sessionId,
                                  const QString &reason)
{
    const QString reasonXml =
        reason.isEmpty()
            ? QString()
            : QStringLiteral("<reason xmlns='%1'><%2/></reason>").arg(QLatin1String(kJingleNs), reason);
    sendXml(QStringLiteral("<message type='chat' to='%1' id='%2'><%3 xmlns='%4' id='%5'>%6</%3></message>")
                .arg(userJid(peer).toHtmlEscaped(), QUuid::createUuid().toString(QUuid::WithoutBraces),
                     element, QLatin1String(kJingleMessageNs), sessionId.toHtmlEscaped(), reasonXml));
}

void XmppImClient::reportCall(int reason)
{
    if (!m_call)
        return;
    // The state is copied now because endCallLocally empties m_call right after reporting, before
    // the listeners run.
    ImCallSession session{m_call->sessionId, m_call->peer, m_call->type, m_call->status,
                          m_call->status == ImCallSession::Connected ? int(ImCallSession::Direct)
                                                                     : int(ImCallSession::NoConnection)};
    later([this, session, reason] {
        m_callListeners.forEach([&](ImCallListener *l) { l->callSessionStatusChanged(session, reason, {}); });
    });
}

// The order matters: the status must be Disconnected before reportCall copies it, and m_call must
// still exist then, or nothing is reported. Without a running call this does nothing, so
// closeStore can call it unconditionally.
void XmppImClient::endCallLocally(int reason)
{
    if (!m_call)
        return;
    Scheduler::instance().cancel(m_call->timeout);
    m_call->status = ImCallSession::Disconnected;
    reportCall(reason);
    m_call.reset();
}

void XmppImClient::receivedCallSignal(xmpp_stanza_t *signal, const QString &sender)
{
    const char *name = xmpp_stanza_get_name(signal);
    const QString sessionId = stanzaAttribute(signal, "id");
    if (!name || sessionId.isEmpty() || sender == m_currentUser)
        return;
    if (qstrcmp(name, "propose") == 0) {
        // A repeated proposal for the running session is ignored without an answer; rejecting it
        // as busy would turn away the very call in progress.
        if (m_call) {
            // One call at a time: the caller hears busy, this user hears nothing.
            if (m_call->sessionId != sessionId)
                sendCallSignal(sender, QStringLiteral("reject"), sessionId,
                               jingleReason(ImCallSession::Busy));
            return;
        }
        xmpp_stanza_t *description = xmpp_stanza_get_child_by_name_and_ns(signal, "description", kRtpNs);
        Call call;
        call.sessionId = sessionId;
        call.peer = sender;
        // Only the media value "video" makes a video call; any other value is taken as voice.
        call.type = stanzaAttribute(description, "media") == QLatin1String("video") ? ImCallSession::Video
                                                                                    : ImCallSession::Voice;
        call.incoming = true;
        call.status = ImCallSession::IncomingWaiting;
        m_call = call;
        reportCall(ImCallSession::NoReason);
        return;
    }
    // Everything else belongs to the running call, from its peer.
    if (!m_call || m_call->sessionId != sessionId || m_call->peer != sender)
        return;
    if (qstrcmp(name, "proceed") == 0) {
        // Only the caller can be told to proceed, and only once: a repeat after the call is
        // connected would report it again.
        if (m_call->incoming || m_call->status == ImCallSession::Connected)
            return;
        Scheduler::instance().cancel(m_call->timeout);
        m_call->timeout = 0;
        m_call->status = ImCallSession::Connected;
        reportCall(ImCallSession::NoReason);
    } else if (qstrcmp(name, "reject") == 0 || qstrcmp(name, "retract") == 0 ||
               qstrcmp(name, "finish") == 0) {
        endCallLocally(endReasonOf(signal));
    }
}

// Succeeds once per incoming call: after it the status is Connected, so a second answer gets
// NotFound. The proceed signal carries no reason element.
ImErrorOpt XmppImClient::answerCall(const QString &sessionId)
{
    if (!m_call || m_call->sessionId != sessionId || !m_call->incoming ||
        m_call->status != ImCallSession::IncomingWaiting)
        return ImError{ImError::NotFound, QStringLiteral("no call waits to be answered")};
    sendCallSignal(m_call->peer, QStringLiteral("proceed"), sessionId, {});
    m_call->status = ImCallSession::Connected;
    reportCall(ImCallSession::NoReason);
    return std::nullopt;
}

ImErrorOpt XmppImClient::endCall(const QString &sessionId, int reason)
{
    if (!m_call || m_call->sessionId != sessionId)
        return ImError{ImError::NotFound, QStringLiteral("no such call")};
    // The signal depends on how far the call got: an answered call is finished, an unanswered
    // incoming one rejected, an unanswered outgoing one retracted. Ending a waiting incoming call
    // with Reject thus sends a reject carrying decline.
    const bool connected = m_call->status == ImCallSession::Connected;
    const QString element = connected          ? QStringLiteral("finish")
                            : m_call->incoming ? QStringLiteral("reject")
                                               : QStringLiteral("retract");
    sendCallSignal(m_call->peer, element, sessionId, jingleReason(reason));
    endCallLocally(reason);
    return std::nullopt;
}

ImErrorOpt XmppImClient::markCallSilence(const QString &sessionId, bool silent)
{
    if (!m_call || m_call->sessionId != sessionId)
        return ImError{ImError::NotFound, QStringLiteral("no such call")};
    // The flag is only recorded on the call: the peer is sent nothing and no listener is told, and
    // it is dropped with the call.
    m_call->silent = silent;
    return std::nullopt;
}

// No media travels: no capture format, frames are dropped, and the figures stay empty.

ImVideoFormat XmppImClient::videoCaptureFormat() const
{
    return {};
}

void XmppImClient::processVideoFrame(const QString &, const QByteArray &, int, int) {}

ImVideoStatistics XmppImClient::videoStatistics(const QString &) const
{
    return {};
}

} // namespace platform
