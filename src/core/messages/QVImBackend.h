#pragma once

#include <optional>

#include "platform/services/XmppImClient.h"

// Chooses the instant-messaging backend from the configuration: with an IM host set, the XMPP client
// against that server, and the push client whose notifications arrive over it (XmppPushService);
// otherwise the in-process clients stay.
class QVImBackend
{
public:
    // The XMPP client's settings, or nothing when no host (or no valid port) is configured.
    static std::optional<platform::XmppImClient::Settings> xmppSettings();
    // Installs the XMPP client as the process's IM client, and its push client, when configured; returns
    // whether it did.
    static bool install();
};
