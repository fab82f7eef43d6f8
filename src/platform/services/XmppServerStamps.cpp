/*
 * Reads the archive id and the recorded sender out of a message's direct children. Both lookups
 * accept a null message and answer with an empty string.
 */
#include "platform/services/XmppServerStamps.h"

#include <strophe.h>

#include "platform/services/XmppStanzaText.h"

namespace platform {

namespace {
const char *const kStanzaIdNs = "urn:xmpp:sid:0";
const char *const kRoomOccupantNamespace = "http://jabber.org/protocol/muc#user";

// A null ns matches the name in any namespace.
bool isElement(xmpp_stanza_t *stanza, const char *name, const char *ns)
{
    const char *ownName = xmpp_stanza_get_name(stanza);
    const char *ownNs = xmpp_stanza_get_ns(stanza);
    return ownName && qstrcmp(ownName, name) == 0 && (!ns || (ownNs && qstrcmp(ownNs, ns) == 0));
}

// The one child element so named; none when there is none, or more than one.
xmpp_stanza_t *onlyChild(xmpp_stanza_t *parent, const char *name, const char *ns)
{
    xmpp_stanza_t *found = nullptr;
    for (xmpp_stanza_t *child = parent ? xmpp_stanza_get_children(parent) : nullptr; child;
         child = xmpp_stanza_get_next(child)) {
        if (!isElement(child, name, ns))
            continue;
        // A second match makes the answer ambiguous, so neither is returned.
        if (found)
            return nullptr;
        found = child;
    }
    return found;
}
} // namespace

QString archiveStanzaId(xmpp_stanza_t *message, const QString &archive)
{
    QString id;
    for (xmpp_stanza_t *child = message ? xmpp_stanza_get_children(message) : nullptr; child;
         child = xmpp_stanza_get_next(child)) {
        // Each match overwrites the one before, so the last wins, even if it has no id and leaves
        // the result empty.
        if (isElement(child, "stanza-id", kStanzaIdNs) && stanzaAttribute(child, "by") == archive)
            id = stanzaAttribute(child, "id");
    }
    return id;
}

QString roomRecordedSender(xmpp_stanza_t *message)
{
    // A null from either step passes through onlyChild and stanzaAttribute and ends as an empty
    // string.
    xmpp_stanza_t *item = onlyChild(onlyChild(message, "x", kRoomOccupantNamespace), "item", nullptr);
    return stanzaAttribute(item, "jid").section(QLatin1Char('/'), 0, 0);
}

} // namespace platform
