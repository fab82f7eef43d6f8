/*
 * Builds date formatters from the locale's own short date-and-time pattern, a caller's pattern or
 * a fixed one, reading QLocale() on every call, so a changed default locale takes effect.
 */
#include "core/chat/NSDateFormatter_Category.h"

#include <QLocale>

namespace NSDateFormatter_Category {

platform::DateFormatter dateFormatter()
{
    return platform::DateFormatter(QLocale().dateTimeFormat(QLocale::ShortFormat), QLocale());
}

platform::DateFormatter dateFormatterWithFormat(const QString &format)
{
    return platform::DateFormatter(format, QLocale());
}

platform::DateFormatter defaultDateFormatter()
{
    return dateFormatterWithFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace NSDateFormatter_Category
