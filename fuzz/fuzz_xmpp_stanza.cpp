// A stanza as the server sends it over the IM connection (a chat message, a receipt or read marker, an
// archive result with its time stamp, a push, a call signal, a presence, an upload slot): parsed by
// libstrophe, then read with what the IM client's handlers read a stanza with: its attributes and texts
// at any depth, the payload of a message, the payload of a push, the stamp of a delay, and what the
// server added to a message (its archive's id, a room's record of the sender).
#include "FuzzMain.h"

#include <dlfcn.h>

#include <QDateTime>

#include <strophe.h>

#include "platform/services/StropheLibrary.h"
#include "platform/services/XmppPayload.h"
#include "platform/services/XmppPushPayload.h"
#include "platform/services/XmppServerStamps.h"
#include "platform/services/XmppStamp.h"
#include "platform/services/XmppStanzaText.h"

namespace {
// What the client never reads of a stanza nested deeper (an archive result's forwarded message's
// children are the deepest).
constexpr int kDeepest = 6;
const char *const kAttributes[] = {"id",      "from",  "to",    "type", "by",
                                   "queryid", "media", "stamp", "url",  "name"};

// The parser of a stanza from text: the client gets stanzas from libstrophe's stream parser instead,
// which the same expat reader runs.
struct Parser
{
    xmpp_ctx_t *ctx = nullptr;
    decltype(&::xmpp_stanza_new_from_string) parse = nullptr;
    decltype(&::xmpp_stanza_release) release = nullptr;
};

const Parser &parser()
{
    static const Parser instance = [] {
        Parser p;
        if (!platform::strophe::load())
            abort();
        void *library = dlopen(QINDRA_STROPHE_LIBRARY, RTLD_NOW | RTLD_NOLOAD);
        if (!library)
            abort();
        p.parse = reinterpret_cast<decltype(p.parse)>(dlsym(library, "xmpp_stanza_new_from_string"));
        p.release = reinterpret_cast<decltype(p.release)>(dlsym(library, "xmpp_stanza_release"));
        if (!p.parse || !p.release)
            abort();
        xmpp_initialize();
        p.ctx = xmpp_ctx_new(nullptr, nullptr);
        return p;
    }();
    return instance;
}

bool isNamed(xmpp_stanza_t *stanza, const char *name, const char *ns)
{
    const char *own = xmpp_stanza_get_name(stanza);
    const char *ownNs = xmpp_stanza_get_ns(stanza);
    return own && qstrcmp(own, name) == 0 && (!ns || (ownNs && qstrcmp(ownNs, ns) == 0));
}

void read(xmpp_stanza_t *stanza, int depth)
{
    for (const char *attribute : kAttributes)
        platform::stanzaAttribute(stanza, attribute);
    const QString text = platform::stanzaText(stanza);
    if (isNamed(stanza, "payload", "urn:qindra:im:0")) {
        platform::ImMessage message;
        if (platform::XmppPayload::decode(text, message))
            for (const platform::ImMessageBody &body : message.bodies)
                if (body.type < platform::ImMessageBody::Text || body.type > platform::ImMessageBody::Command)
                    abort();
    } else if (isNamed(stanza, "push", "urn:qindra:push:0")) {
        platform::XmppPushPayload::decode(text);
    } else if (isNamed(stanza, "delay", nullptr)) {
        // A stamp that reads is a time that reads back as itself.
        const qint64 at = platform::xmppStampMSecs(platform::stanzaAttribute(stanza, "stamp"));
        const QString again = QDateTime::fromMSecsSinceEpoch(at, Qt::UTC).toString(Qt::ISODateWithMs);
        if (at != 0 && platform::xmppStampMSecs(again) != at)
            abort();
    } else if (isNamed(stanza, "message", nullptr)) {
        // A room's record of the sender is an account's bare address.
        if (platform::roomRecordedSender(stanza).contains(QLatin1Char('/')))
            abort();
        platform::archiveStanzaId(stanza, platform::stanzaAttribute(stanza, "to"));
    }
    if (depth == kDeepest)
        return;
    for (xmpp_stanza_t *child = xmpp_stanza_get_children(stanza); child; child = xmpp_stanza_get_next(child))
        read(child, depth + 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Parser &p = parser();
    const QByteArray text = fuzz::bytes(data, size);
    xmpp_stanza_t *stanza = p.parse(p.ctx, text.constData());
    if (!stanza)
        return 0;
    read(stanza, 0);
    p.release(stanza);
    return 0;
}
