/*
 * Cleans a text in one pass over whole code points, dropping direction controls and noting whether
 * a right-to-left letter was seen, which decides the wrapping.
 */
#include "core/QVOutsideText.h"

namespace {

constexpr char32_t kFirstStrongIsolate = 0x2068;
constexpr char32_t kPopDirectionalIsolate = 0x2069;

bool isDirectionControl(char32_t c)
{
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace

QString QVOutsideText::isolated(const QString &text)
{
    QString kept;
    kept.reserve(text.size() + 2);
    bool rightToLeft = false;
    for (const char32_t c : text.toUcs4()) {
        // Must come before the direction test: RLM and ALM count as right-to-left themselves and
        // would cause wrapping without any such letter. Dropping a stray PDI also keeps it from
        // closing the isolate added below.
        if (isDirectionControl(c))
            continue;
        const QChar::Direction direction = QChar::direction(c);
        rightToLeft = rightToLeft || direction == QChar::DirR || direction == QChar::DirAL;
        kept += QString::fromUcs4(&c, 1);
    }
    if (!rightToLeft)
        return kept;
    return QString::fromUcs4(&kFirstStrongIsolate, 1) + kept + QString::fromUcs4(&kPopDirectionalIsolate, 1);
}
