#pragma once

#include <QList>
#include <QUrl>

#include "platform/net/ServerOrigin.h"

// The servers the attachments of chat messages (pictures, thumbnails, voice clips, videos) are fetched
// from: the bureau server, on which both of its roots lie, and, with an IM server configured, the web
// server its upload service hands the files out from (the setting "imUploadAddress"; without it, https
// on the IM host). An address in a message is the sender's choice: the XMPP client's fetches and the
// picture bubbles both take only addresses these servers serve, so that a peer can make the app fetch
// neither from another host nor from another port of a trusted one.
class QVAttachmentServers
{
public:
    static QList<platform::ServerOrigin> servers();
    static bool serves(const QUrl &address);
};
