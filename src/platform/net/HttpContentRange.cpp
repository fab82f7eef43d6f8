#include "platform/net/HttpContentRange.h"

#include <QRegularExpression>

namespace platform {

HttpContentRange HttpContentRange::parse(const QByteArray &header)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*bytes\\s+(?:(\\d+)-(\\d+)|\\*)/(\\d+|\\*)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(header));
    if (!match.hasMatch())
        return {};
    HttpContentRange range;
    // A number past 64 bits reads as no number at all rather than as 0.
    bool numbersRead = true;
    const auto number = [&](int group) {
        bool ok = false;
        const qint64 value = match.captured(group).toLongLong(&ok);
        numbersRead = numbersRead && ok;
        return value;
    };
    const bool satisfied = match.capturedLength(1) > 0;
    if (satisfied) {
        range.first = number(1);
        range.last = number(2);
    }
    if (match.captured(3) != QLatin1String("*"))
        range.total = number(3);
    // A part runs from its first byte to its last, inside the file when its size is known; a range
    // the server could not serve names the size.
    range.valid =
        numbersRead && (satisfied ? range.first <= range.last && (range.total < 0 || range.last < range.total)
                                  : range.total >= 0);
    return range.valid ? range : HttpContentRange{};
}

} // namespace platform
