/*
 * Formats and parses dates with Unicode-style patterns by translating them once, at construction,
 * into Qt's pattern letters. Formatting converts to local time and may adjust the pattern for that
 * particular hour; parsing uses the translated pattern directly. A shared pattern walker keeps
 * quoted text apart from fields.
 */
#include "platform/foundation/DateFormatter.h"

namespace platform {

namespace {

// Calls `field` for every unquoted run of one pattern letter, with the letter and the run's length;
// quoted text goes to `literal` unchanged.
template <typename Field, typename Literal>
void walkPattern(const QString &pattern, Field field, Literal literal)
{
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\'')) {
            // A doubled quote flips the state twice and so leaves it unchanged, while both quotes
            // still reach the literal handler.
            quoted = !quoted;
            literal(c);
            continue;
        }
        if (quoted || !c.isLetter()) {
            literal(c);
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        field(c, run);
        // The loop's own increment supplies the last step past the run.
        i += run - 1;
    }
}

} // namespace

DateFormatter::DateFormatter(const QString &pattern, const QLocale &locale)
    : m_qtPattern(toQtPattern(pattern)), m_locale(locale)
{
    bool hour12 = false;
    bool marker = false;
    walkPattern(
        m_qtPattern,
        [&](QChar c, qsizetype) {
            hour12 = hour12 || c == QLatin1Char('h');
            marker = marker || c == QLatin1Char('A') || c == QLatin1Char('a');
        },
        [](QChar) {});
    // Qt counts h from 1 to 12 only when the pattern also has an am/pm marker. So hh:mm sets this
    // flag, while hh:mm a, translated to hh:mm AP, does not.
    m_twelveHourWithoutMarker = hour12 && !marker;
}

QString DateFormatter::patternFor(const QDateTime &localDate) const
{
    if (!m_twelveHourWithoutMarker)
        return m_qtPattern;
    // Midnight and noon both give 0 here and are shown as 12.
    int hour = localDate.time().hour() % 12;
    if (hour == 0)
        hour = 12;
    QString out;
    walkPattern(
        m_qtPattern,
        [&](QChar c, qsizetype run) {
            // The computed hour goes in as quoted text so that Qt copies it unchanged: at 15:05,
            // hh:mm becomes '03':mm and prints 03:05. A single h gives 3 without the zero.
            if (c == QLatin1Char('h'))
                out += QLatin1Char('\'') +
                       QStringLiteral("%1").arg(hour, run >= 2 ? 2 : 1, 10, QLatin1Char('0')) +
                       QLatin1Char('\'');
            else
                out += QString(run, c);
        },
        [&](QChar c) { out += c; });
    return out;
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
            // Four or more letters ask for the full weekday name, fewer for the short one: EEEE
            // becomes dddd, and E or EEE becomes ddd.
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
    // patternFor reads the hour from the value it is given, so the conversion to local time must
    // come first.
    const QDateTime local = date.toLocalTime();
    return m_locale.toString(local, patternFor(local));
}

std::optional<QDateTime> DateFormatter::dateFromString(const QString &text) const
{
    QDateTime parsed = m_locale.toDateTime(text, m_qtPattern);
    if (!parsed.isValid())
        return std::nullopt;
    // Keeps the parsed date and time fields and reads them as local time, matching what
    // stringFromDate writes.
    parsed.setTimeSpec(Qt::LocalTime);
    return parsed;
}

} // namespace platform
