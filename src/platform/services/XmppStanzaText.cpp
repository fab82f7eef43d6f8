/*
 * Copies libstrophe's UTF-8 attribute values and text into QStrings, which stay valid after the
 * stanza is released.
 */
#include "platform/services/XmppStanzaText.h"

#include <strophe.h>

namespace platform {

QString stanzaAttribute(xmpp_stanza_t *stanza, const char *name)
{
    const char *value = stanza ? xmpp_stanza_get_attribute(stanza, name) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

QString stanzaText(xmpp_stanza_t *stanza)
{
    if (!stanza)
        return {};
    // This buffer belongs to the caller and must go back through the stanza's own context.
    char *text = xmpp_stanza_get_text(stanza);
    if (!text)
        return {};
    const QString result = QString::fromUtf8(text);
    xmpp_free(xmpp_stanza_get_context(stanza), text);
    return result;
}

} // namespace platform
