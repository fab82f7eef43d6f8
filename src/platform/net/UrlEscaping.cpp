/*
 * Percent-encodes text for addresses: encodeComponent escapes delimiters too, while escapeUrlText
 * goes byte by byte and keeps delimiters and finished escapes. encodeQuery builds on the former.
 */
#include "platform/net/UrlEscaping.h"

#include <QUrl>

namespace platform {

namespace {
bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool keptAsIs(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    static const QByteArray kDelimiters("-._~:/?#[]@!$&'()*+,;=");
    return kDelimiters.contains(c);
}
} // namespace

QString UrlEscaping::encodeComponent(const QString &text)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString UrlEscaping::escapeUrlText(const QString &text)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // The two hex digits pass keptAsIs on the next turns: %20 stays, %zz becomes %25zz.
        const bool encodedAlready =
            c == '%' && i + 2 < bytes.size() && isHex(bytes.at(i + 1)) && isHex(bytes.at(i + 2));
        if (keptAsIs(c) || encodedAlready) {
            out.append(c);
            continue;
        }
        // Unsigned, so a byte above 0x7F still gives digit indexes from 0 to 15: é becomes %C3%A9.
        const auto byte = static_cast<unsigned char>(c);
        out.append('%');
        out.append(kHexDigits[byte >> 4]);
        out.append(kHexDigits[byte & 0x0f]);
    }
    return QString::fromLatin1(out);
}

QString UrlEscaping::encodeQuery(const Pairs &pairs)
{
    QString query;
    for (const auto &[name, value] : pairs) {
        // Even an empty pair appends an equals sign, so only the first pair finds the query empty.
        if (!query.isEmpty())
            query.append(QLatin1Char('&'));
        query.append(encodeComponent(name));
        query.append(QLatin1Char('='));
        query.append(encodeComponent(value));
    }
    return query;
}

} // namespace platform
