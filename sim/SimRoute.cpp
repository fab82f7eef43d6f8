/*
 * Matches a path against a route pattern, segment by segment from the left, gathering captures by
 * name. The pattern is split once, on construction, and each match splits the path anew.
 */
#include "SimRoute.h"

namespace sim {

namespace {
// Splits a capture segment ":name.suffix" into its name and literal suffix.
QPair<QString, QString> captureParts(const QString &segment)
{
    // Starts past the ":" and stops at the first character that cannot be in a name: ":id.jpg"
    // gives "id" and ".jpg".
    qsizetype end = 1;
    while (end < segment.size() && (segment.at(end).isLetterOrNumber() || segment.at(end) == u'_'))
        ++end;
    return {segment.mid(1, end - 1), segment.mid(end)};
}
} // namespace

SimPathPattern::SimPathPattern(const QString &pattern) : m_text(pattern), m_segments(pattern.split(u'/')) {}

std::optional<QHash<QString, QString>> SimPathPattern::match(const QString &path) const
{
    const QStringList segments = path.split(u'/');
    QHash<QString, QString> captures;
    for (qsizetype i = 0; i < m_segments.size(); ++i) {
        const QString &wanted = m_segments.at(i);
        if (wanted.startsWith(u'*') && i == m_segments.size() - 1) {
            const QStringList rest = segments.mid(i);
            if (rest.isEmpty() || rest.join(u'/').isEmpty())
                return std::nullopt;
            captures.insert(wanted.mid(1), rest.join(u'/'));
            return captures;
        }
        if (i >= segments.size())
            return std::nullopt;
        const QString &given = segments.at(i);
        if (wanted.startsWith(u':')) {
            const auto [name, suffix] = captureParts(wanted);
            // The size test keeps a capture from being empty: ":id.jpg" refuses ".jpg".
            if (given.size() <= suffix.size() || !given.endsWith(suffix))
                return std::nullopt;
            captures.insert(name, given.left(given.size() - suffix.size()));
        } else if (wanted != given) {
            return std::nullopt;
        }
    }
    // The loop walks only the pattern's segments, so a longer path is refused here.
    if (segments.size() != m_segments.size())
        return std::nullopt;
    return captures;
}

} // namespace sim
