#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QVTextMeasurer;

// The service page's rules without widgets: its two lists' requests and caches, the height and tint
// of a question row, and what an office's phone text dials.
class QVServiceTool
{
public:
    static constexpr const char *kChooseNumberMessage = "请选择要拨打的电话号码";
    static constexpr const char *kNumberSeparator = "、";
    static constexpr qreal kMinimumFaqRowHeight = 40;
    static constexpr qreal kFaqTextPadding = 20;
    static constexpr qreal kPhoneRowHeight = 60;
    static constexpr int kFaqSegment = 0;
    static constexpr int kPhoneSegment = 1;
    static constexpr int kListRows = 100;

    QVServiceTool() = delete;

    static QVariantMap listParameters(const QString &educationId);
    static QString faqCacheName(const QString &educationId);
    static QString phoneCacheName(const QString &educationId);

    // Each of the three columns is a third of the screen; its text wraps 8 points inside each edge.
    static qreal columnTextWidth(qreal screenWidth) { return screenWidth / 3 - 16; }
    // At least 40 points; else the taller of the question and the office text, plus 20.
    static qreal faqRowHeight(const QString &title, const QString &office, const QFont &font,
                              qreal screenWidth, const QVTextMeasurer &measurer);
    // Rows of an odd index are tinted, the others white.
    static QColor faqRowColor(int row);

    // The numbers of an office's phone text, split at each "、", in their order; empty parts left out.
    static QStringList phoneNumbers(const QString &phone);
    // What is dialled of a number: digits, "+", "-" and "," only (no blanks, letters or brackets, so
    // nothing but the number reaches the "tel:" address).
    static QString dialableNumber(const QString &number);
};
