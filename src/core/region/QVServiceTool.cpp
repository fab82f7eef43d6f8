/*
 * Static rules for the two service lists, without any state of their own. An education id gives
 * the request parameters and a separate cache name for each list. A phone text goes through
 * phoneNumbers() first, and the chosen part through dialableNumber().
 */
#include "core/region/QVServiceTool.h"

#include <algorithm>

#include "core/QVTextMeasurer.h"

QVariantMap QVServiceTool::listParameters(const QString &educationId)
{
    return {{QStringLiteral("educationId"), educationId},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), kListRows}};
}

QString QVServiceTool::faqCacheName(const QString &educationId)
{
    return QStringLiteral("get_education_faq_%1").arg(educationId);
}

QString QVServiceTool::phoneCacheName(const QString &educationId)
{
    return QStringLiteral("get_education_phone_%1").arg(educationId);
}

qreal QVServiceTool::faqRowHeight(const QString &title, const QString &office, const QFont &font,
                                  qreal screenWidth, const QVTextMeasurer &measurer)
{
    const qreal width = columnTextWidth(screenWidth);
    qreal height = kMinimumFaqRowHeight;
    // The taller text sets the height: texts 18 and 54 high give 54 + 20 = 74, while two of 18
    // give 38 and stay at the minimum of 40.
    for (const QString &text : {title, office})
        height = std::max(height, measurer.heightOfText(text, font, width, QVTextMeasurer::Wrap::Characters) +
                                      kFaqTextPadding);
    return height;
}

QColor QVServiceTool::faqRowColor(int row)
{
    return row % 2 == 1 ? QColor(244, 254, 255) : QColor(Qt::white);
}

QStringList QVServiceTool::phoneNumbers(const QString &phone)
{
    return phone.split(QString::fromUtf8(kNumberSeparator), Qt::SkipEmptyParts);
}

QString QVServiceTool::dialableNumber(const QString &number)
{
    QString dialable;
    // Only ASCII digits pass: "(010) 1234-5678" becomes "0101234-5678", and a text without digits
    // or signs becomes empty.
    for (const QChar c : number)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') ||
            c == QLatin1Char('-') || c == QLatin1Char(','))
            dialable.append(c);
    return dialable;
}
