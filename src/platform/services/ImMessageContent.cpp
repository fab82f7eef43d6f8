#include "platform/services/ImMessageContent.h"

#include <cmath>

#include <QList>

namespace platform {

bool ImMessageContent::isShowable(const ImMessage &message)
{
    return !message.bodies.isEmpty() && isShowable(message.bodies.first());
}

bool ImMessageContent::isShowable(const ImMessageBody &body)
{
    switch (body.type) {
    case ImMessageBody::Text:
    case ImMessageBody::Command:
        return hasVisibleText(body.text);
    case ImMessageBody::Image:
    case ImMessageBody::Video:
        return hasAddress(body);
    case ImMessageBody::Voice:
        return hasAddress(body) && body.duration > 0;
    case ImMessageBody::Location:
        return std::isfinite(body.latitude) && std::isfinite(body.longitude) &&
               std::abs(body.latitude) <= 90 && std::abs(body.longitude) <= 180;
    default:
        return false;
    }
}

bool ImMessageContent::hasVisibleText(const QString &text)
{
    for (const char32_t c : text.toUcs4()) {
        if (QChar::isSpace(c))
            continue;
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Other_Control || category == QChar::Other_Format)
            continue;
        return true;
    }
    return false;
}

bool ImMessageContent::hasAddress(const ImMessageBody &body)
{
    return body.remotePath.size() <= kMaxAddressLength && hasVisibleText(body.remotePath);
}

} // namespace platform
