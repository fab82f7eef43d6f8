/*
 * Reads a text of accepted layout findings and answers whether a given finding of a gallery entry
 * is on it. Parsing keeps going after a bad line and collects a message for it, so one pass
 * reports all of them. Each lookup that succeeds marks its line, so unused() gives a meaningful
 * answer only after the findings have been put to allows().
 */
#include "LayoutAllowList.h"

#include <algorithm>

#include <QRegularExpression>

#include "LayoutCheck.h"

namespace gallery {

LayoutAllowList LayoutAllowList::parse(const QString &text)
{
    static const QSet<QString> kKinds{
        finding::kClippedText,     finding::kElidedText,      finding::kSmallFont,
        finding::kOutsideWindow,   finding::kCutOff,          finding::kOverlapsText,
        finding::kCoversText,      finding::kScrollBar,       finding::kWidePage,
        finding::kBrokenImage,     finding::kDoubleSeparator, finding::kRoughRoundEdge,
        finding::kTextTouchesEdge, finding::kSamePicture,
    };
    // The third group takes the rest of the line: "a b c d" gives entry a, kind b and reason "c
    // d", while "a b" fails for want of a reason.
    static const QRegularExpression kLine(QStringLiteral("^(\\S+)\\s+(\\S+)\\s+(\\S.*)$"));
    LayoutAllowList list;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int number = 0; number < lines.size(); ++number) {
        const QString line = lines[number].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("line %1: ").arg(number + 1);
        const QRegularExpressionMatch match = kLine.match(line);
        if (!match.hasMatch()) {
            list.m_errors << where + QStringLiteral("wants an entry, a kind of finding and a reason");
            continue;
        }
        const QString entry = match.captured(1);
        const QString what = match.captured(2);
        if (!kKinds.contains(what)) {
            list.m_errors << where + QStringLiteral("no kind of finding is called \"%1\"").arg(what);
            continue;
        }
        // Repeats are refused because allows() stops at the first match, so a second copy would
        // always look unused.
        const bool repeated = std::any_of(list.m_lines.begin(), list.m_lines.end(), [&](const Line &earlier) {
            return earlier.entry == entry && earlier.what == what;
        });
        if (repeated) {
            list.m_errors << where + QStringLiteral("%1 %2 is already on the list").arg(entry, what);
            continue;
        }
        list.m_lines << Line{entry, what};
    }
    return list;
}

bool LayoutAllowList::allows(const QString &entry, const QString &what)
{
    for (Line &line : m_lines) {
        if (line.entry == entry && line.what == what) {
            line.used = true;
            return true;
        }
    }
    return false;
}

// Only lines of the given entries are reported, so a run over a few entries does not blame lines
// it never had a chance to use.
QStringList LayoutAllowList::unused(const QStringList &entries) const
{
    QStringList lines;
    for (const Line &line : m_lines)
        if (!line.used && entries.contains(line.entry))
            lines << line.entry + QLatin1Char(' ') + line.what;
    return lines;
}

} // namespace gallery
