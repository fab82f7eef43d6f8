#include "platform/services/XmppImClient.h"

#include <strophe.h>

#include "platform/services/PushService.h"
#include "platform/services/XmppPushPayload.h"
#include "platform/services/XmppStanzaText.h"

// Remote notifications over the IM connection: the push service (a component of the server) sends each
// as a message to the user's bare address, with the payload as JSON in a <push xmlns='urn:qindra:push:0'>
// element. The server keeps messages for a user who is away in the archive, so a push sent while the user
// was signed off arrives with the catch-up at the next sign-in; the archive position moves past one that
// came live, as for chat messages, and a push seen live and again in the archive is handed over once.
// Only the configured service's own address is trusted: the server stamps every sender's address, so no
// user can send a push.

namespace platform {

namespace {
const char *const kPushNs = "urn:qindra:push:0";
} // namespace

bool XmppImClient::receivedPush(xmpp_stanza_t *stanza, bool fromArchive)
{
    const QString from = stanzaAttribute(stanza, "from").section(QLatin1Char('/'), 0, 0);
    if (m_settings.pushService.isEmpty() || from != m_settings.pushService)
        return false;
    if (!fromArchive && !m_catchingUp)
        rememberServerArchiveId(stanza);
    const QString type = stanzaAttribute(stanza, "type");
    if (!type.isEmpty() && type != QLatin1String("normal") && type != QLatin1String("chat"))
        return true;
    xmpp_stanza_t *element = xmpp_stanza_get_child_by_name_and_ns(stanza, "push", kPushNs);
    const QVariantMap payload = XmppPushPayload::decode(element ? stanzaText(element) : QString());
    const QString id = stanzaAttribute(stanza, "id");
    if (payload.isEmpty())
        return true;
    if (fromArchive) {
        // From the catch-up, pushes wait for their page: the page's entries up to the position read
        // before were handed over then. History scrolled back to holds no news.
        if (m_archiveQuery && !m_archiveQuery->history)
            m_archiveQuery->pushes.append({id, payload});
        return true;
    }
    handOverPush(id, payload);
    return true;
}

void XmppImClient::handOverPush(const QString &id, const QVariantMap &payload)
{
    if (!id.isEmpty() && m_pushIds.contains(id))
        return;
    if (!id.isEmpty())
        m_pushIds.insert(id);
    // Handed over after libstrophe's handler, on the main thread, in the order the pushes came.
    later([payload] { PushService::instance().handleRemoteNotification(payload); });
}

} // namespace platform
