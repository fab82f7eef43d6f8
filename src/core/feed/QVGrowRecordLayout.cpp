/*
 * Measures a growth record's row from its text, its picture count and the screen width. The
 * constructor fixes the text height and picture count once, and the card and row heights are
 * summed from them, so a record that changes or is opened needs a new layout.
 */
#include "core/feed/QVGrowRecordLayout.h"

#include <algorithm>

#include <QStringList>

#include "core/QVTextMeasurer.h"
#include "core/VariantValue.h"

QVGrowRecordLayout::QVGrowRecordLayout(const QVariantMap &record, qreal screenWidth, bool opened)
    : m_screenWidth(screenWidth), m_pictureCount(pictureCount(record))
{
    const qreal full = fullTextHeight(text(record), screenWidth);
    // Folding only caps the height: a text 20 high keeps 20, one 90 high gets 34 until opened.
    m_textHeight = opened ? full : std::min(full, kFoldedTextHeight);
}

QFont QVGrowRecordLayout::textFont()
{
    // The families and pixel size of the labels' system font, which draws the text.
    QFont font(QStringList{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"),
                           QStringLiteral("sans-serif")});
    font.setPixelSize(int(kTextFontSize));
    return font;
}

qreal QVGrowRecordLayout::fullTextHeight(const QString &text, qreal screenWidth)
{
    return QVTextMeasurer::current().heightOfText(text, textFont(), textWidth(screenWidth),
                                                  QVTextMeasurer::Wrap::Words);
}

bool QVGrowRecordLayout::canOpen(const QVariantMap &record, qreal screenWidth)
{
    return fullTextHeight(text(record), screenWidth) >= kFoldedTextHeight;
}

QString QVGrowRecordLayout::text(const QVariantMap &record)
{
    return VariantValue::textValue(record.value(QStringLiteral("description")));
}

int QVGrowRecordLayout::pictureCount(const QVariantMap &record)
{
    // A negative count is raised to 0, so the grid never gets a negative number of rows.
    return int(std::max<qint64>(0, VariantValue::integerValue(record.value(QStringLiteral("pic")))));
}

qreal QVGrowRecordLayout::gridHeight() const
{
    if (m_pictureCount < 1)
        return 0;
    // The integer division rounds the rows up: on a screen 456 wide the side is 100, and 4
    // pictures make 2 rows, 2 * 110 + 10 = 230 high.
    return ((m_pictureCount - 1) / 3 + 1) * (pictureSide(m_screenWidth) + kPictureGap) + kPictureGap;
}

QRectF QVGrowRecordLayout::pictureFrame(int index) const
{
    const qreal side = pictureSide(m_screenWidth);
    return QRectF((index % 3) * (side + kPictureGap) + kPictureGap,
                  (index / 3) * (side + kPictureGap) + kPictureGap, side, side);
}
