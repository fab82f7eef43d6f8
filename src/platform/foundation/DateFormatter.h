#pragma once

#include <optional>

#include <QDateTime>
#include <QLocale>
#include <QString>

namespace platform {

// Formats and parses dates with Unicode-style patterns ("yyyy-MM-dd HH:mm:ss", "EEEE", "a") in the
// device's time zone. Parsing is strict: a text that does not match the whole pattern gives none.
class DateFormatter
{
public:
    explicit DateFormatter(const QString &pattern, const QLocale &locale = QLocale::c());

    QString stringFromDate(const QDateTime &date) const;
    std::optional<QDateTime> dateFromString(const QString &text) const;

    // The same pattern in Qt's own notation.
    static QString toQtPattern(const QString &unicodePattern);

private:
    // Qt's "h" counts 0 to 23 unless the pattern shows am/pm; the Unicode "h" always counts 1 to 12.
    QString patternFor(const QDateTime &localDate) const;

    QString m_qtPattern;
    bool m_twelveHourWithoutMarker = false;
    QLocale m_locale;
};

} // namespace platform
