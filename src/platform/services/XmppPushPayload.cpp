/*
 * Parses push text into a variant map; malformed JSON or a top-level array comes out as an empty
 * map.
 */
#include "platform/services/XmppPushPayload.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

QVariantMap XmppPushPayload::decode(const QString &text)
{
    if (text.isEmpty() || text.size() > kMaxChars)
        return {};
    return QJsonDocument::fromJson(text.toUtf8()).object().toVariantMap();
}

} // namespace platform
