#pragma once

#include <QString>

struct _xmpp_stanza_t;

namespace platform {

// What the XMPP client reads of a stanza, as text: an absent stanza or attribute reads as empty.
QString stanzaAttribute(_xmpp_stanza_t *stanza, const char *name);
// The text inside the stanza (its text children joined).
QString stanzaText(_xmpp_stanza_t *stanza);

} // namespace platform
