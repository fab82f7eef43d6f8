#pragma once

#include <QString>

#include "platform/services/ImMessage.h"

namespace platform {

// Our part of a chat or room message on XMPP: the bodies and extension of an ImMessage as compact
// JSON, the text of a <payload xmlns='urn:qindra:im:0'> element. A payload comes from a peer, so
// decoding trusts nothing in it: only known kinds of body, numbers within sense, texts as texts, and
// nothing at all past kMaxBytes.
class XmppPayload
{
public:
    static constexpr qsizetype kMaxBytes = 64 * 1024;

    static QString encode(const ImMessage &message);
    // Appends the bodies of `json` to `message` and sets its extension; false when no usable body came.
    static bool decode(const QString &json, ImMessage &message);
};

} // namespace platform
