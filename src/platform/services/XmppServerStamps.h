#pragma once

#include <QString>

struct _xmpp_stanza_t;

namespace platform {

// What the server itself added to a message, as opposed to what its sender wrote. Any client can write
// the same elements into its own messages; the server adds its own after those, and strips the forged
// ones where it can, so a reader takes only the one in the server's place and nothing where that is in
// doubt.

// The id under which the archive of `archive` (a bare address: the account's own, or a room's) kept the
// message: that of the last <stanza-id xmlns='urn:xmpp:sid:0'> by exactly that address, which the
// archive adds after any other. Empty when there is none.
QString archiveStanzaId(_xmpp_stanza_t *message, const QString &archive);

// The real address (bare) a room recorded as the sender of a message of its archive: the one
// <item jid=…> of the one <x xmlns='http://jabber.org/protocol/muc#user'> the message carries. Empty when
// there is none, or more than one of either: an occupant wrote its own (kept by a server that did not
// strip it), and which is the room's cannot be told for sure.
QString roomRecordedSender(_xmpp_stanza_t *message);

} // namespace platform
