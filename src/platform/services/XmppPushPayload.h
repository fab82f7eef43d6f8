#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {

// The payload of a push notification as the push service sends it over the IM connection: a JSON
// object, the text of a <push xmlns='urn:qindra:push:0'> element. The app routes on it ("module",
// "id") and shows its "aps" "alert".
class XmppPushPayload
{
public:
    XmppPushPayload() = delete;

    static constexpr qsizetype kMaxChars = 16 * 1024;

    // The payload of `text`; empty for text that is empty, longer than kMaxChars or no JSON object with
    // members.
    static QVariantMap decode(const QString &text);
};

} // namespace platform
