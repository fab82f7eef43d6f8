#include "platform/services/XmppImClient.h"

// The operations below need call signalling, which this client does not speak yet.
// Each one answers plainly that it is unavailable: nothing is stored, so nothing claims to be sent,
// kept or removed.

namespace platform {

namespace {

ImError unavailable()
{
    return ImError{ImError::General, QStringLiteral("not available over this connection yet")};
}

} // namespace

ImClient::CallStart XmppImClient::makeVoiceCall(const QString &, int)
{
    return CallStart{{}, ImError{ImError::CallInitFailed, unavailable().description}};
}

ImClient::CallStart XmppImClient::makeVideoCall(const QString &chatter, int timeout)
{
    return makeVoiceCall(chatter, timeout);
}

ImErrorOpt XmppImClient::answerCall(const QString &)
{
    return ImError{ImError::NotFound, QStringLiteral("no such call")};
}

ImErrorOpt XmppImClient::endCall(const QString &sessionId, int)
{
    return answerCall(sessionId);
}

ImErrorOpt XmppImClient::markCallSilence(const QString &sessionId, bool)
{
    return answerCall(sessionId);
}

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
