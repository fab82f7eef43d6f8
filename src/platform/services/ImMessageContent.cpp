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
        if (drawsInk(c))
            return true;
    }
    return false;
}

bool ImMessageContent::drawsInk(char32_t c)
{
    if (QChar::isSpace(c))
        return false;
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    // A mark draws on the character before it; without one it has nothing to draw on.
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return false;
    default:
        break;
    }
    // Letters and symbols that are blank by design: the Hangul fillers (which fonts draw as nothing),
    // the blank braille cell, and the code points kept for characters to be ignored when drawn.
    return !(c == 0x115F || c == 0x1160 || c == 0x3164 || c == 0xFFA0 || c == 0x2800 ||
             (c >= 0xFFF0 && c <= 0xFFF8) || (c >= 0xE0000 && c <= 0xE0FFF));
}

bool ImMessageContent::hasAddress(const ImMessageBody &body)
{
    return body.remotePath.size() <= kMaxAddressLength && hasVisibleText(body.remotePath);
}

} // namespace platform
