#include "platform/foundation/DateFormatter.h"

namespace platform {

DateFormatter::DateFormatter(const QString &pattern, const QLocale &locale)
    : m_qtPattern(toQtPattern(pattern)), m_locale(locale)
{
}

QString DateFormatter::toQtPattern(const QString &unicodePattern)
{
    // Unicode and Qt agree on y, M, d, H, h, m, s and quoting; they differ on weekday and am/pm.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < unicodePattern.size(); ++i) {
        const QChar c = unicodePattern.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted) {
            out += c;
            continue;
        }
        if (c == QLatin1Char('E')) {
            qsizetype run = 1;
            while (i + run < unicodePattern.size() && unicodePattern.at(i + run) == c)
                ++run;
            out += run >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            i += run - 1;
        } else if (c == QLatin1Char('a')) {
            out += QStringLiteral("AP");
        } else if (c == QLatin1Char('S')) {
            qsizetype run = 1;
            while (i + run < unicodePattern.size() && unicodePattern.at(i + run) == c)
                ++run;
            out += QStringLiteral("zzz");
            i += run - 1;
        } else {
            out += c;
        }
    }
    return out;
}

QString DateFormatter::stringFromDate(const QDateTime &date) const
{
    return m_locale.toString(date.toLocalTime(), m_qtPattern);
}

std::optional<QDateTime> DateFormatter::dateFromString(const QString &text) const
{
    QDateTime parsed = m_locale.toDateTime(text, m_qtPattern);
    if (!parsed.isValid())
        return std::nullopt;
    parsed.setTimeSpec(Qt::LocalTime);
    return parsed;
}

} // namespace platform
