#include "platform/foundation/LinkDetector.h"

namespace platform {

namespace {
bool isAsciiWordCharacter(QChar c)
{
    return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_'));
}

// Characters that may stand inside an address: printable ASCII but for spaces, quotes and the few
// that never appear unescaped.
bool isAddressCharacter(QChar c)
{
    const ushort u = c.unicode();
    if (u <= 0x20 || u >= 0x7f)
        return false;
    return !QStringLiteral("\"'<>{}|\\^`").contains(c);
}

// A character before an address that ties it to something else (a word, a path, a mail address).
bool bindsToPrevious(QChar c)
{
    return isAsciiWordCharacter(c) || QStringLiteral("@./:-#%&=+~").contains(c);
}

// The length of the address prefix starting at `at`, or 0.
qsizetype prefixAt(const QString &text, qsizetype at, bool *bare)
{
    static const QString kPrefixes[] = {QStringLiteral("https://"), QStringLiteral("http://")};
    for (const QString &prefix : kPrefixes) {
        if (QStringView(text).mid(at).startsWith(prefix, Qt::CaseInsensitive)) {
            *bare = false;
            return prefix.size();
        }
    }
    if (QStringView(text).mid(at).startsWith(QLatin1String("www."), Qt::CaseInsensitive)) {
        *bare = true;
        return 4;
    }
    return 0;
}

// Drops the punctuation that ends a sentence after the address, and closing brackets without their
// opening one inside the address.
qsizetype trimmedEnd(const QString &text, qsizetype start, qsizetype end)
{
    static const QString kClosing = QStringLiteral(")]}");
    static const QString kOpening = QStringLiteral("([{");
    while (end > start) {
        const QChar last = text.at(end - 1);
        if (QStringLiteral(".,!?;:").contains(last)) {
            --end;
            continue;
        }
        const qsizetype kind = kClosing.indexOf(last);
        if (kind >= 0) {
            const QStringView inside = QStringView(text).mid(start, end - start);
            if (inside.count(kOpening.at(kind)) < inside.count(last)) {
                --end;
                continue;
            }
        }
        break;
    }
    return end;
}
} // namespace

QList<LinkDetector::Link> LinkDetector::linksInText(const QString &text)
{
    QList<Link> links;
    qsizetype at = 0;
    while (at < text.size()) {
        bool bare = false;
        const qsizetype prefix =
            (at == 0 || !bindsToPrevious(text.at(at - 1))) ? prefixAt(text, at, &bare) : 0;
        if (prefix == 0) {
            ++at;
            continue;
        }
        qsizetype end = at + prefix;
        while (end < text.size() && isAddressCharacter(text.at(end)))
            ++end;
        end = trimmedEnd(text, at + prefix, end);
        // Something must follow the prefix, starting with a host character.
        if (end == at + prefix || !isAsciiWordCharacter(text.at(at + prefix))) {
            at += prefix;
            continue;
        }
        Link link;
        link.start = at;
        link.length = end - at;
        const QString address = text.mid(at, end - at);
        link.url = QUrl(bare ? QStringLiteral("http://") + address : address, QUrl::TolerantMode);
        if (link.url.isValid() && !link.url.host().isEmpty())
            links.append(link);
        at = end;
    }
    return links;
}

} // namespace platform
