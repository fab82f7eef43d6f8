#pragma once

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariantMap>

// The measures of one growth record's row on a timeline, shared by the row that draws it and the
// timeline that sizes it, so both agree to the point. W is the screen width.
//
// The card stands right of the time line: the record's time on its top, then the text block (the text
// folded to 34 points until opened, 6 points of space above and below it), the pictures in rows of
// three when there are any, and the label chips along the bottom 25 points. The row is the card plus
// 10 points above and below it.
class QVGrowRecordLayout
{
public:
    static constexpr qreal kFoldedTextHeight = 34;
    static constexpr qreal kTextFontSize = 14;
    static constexpr qreal kTextTop = 30;
    static constexpr qreal kTextPadding = 12;
    static constexpr qreal kChipRowHeight = 25;
    static constexpr qreal kPictureGap = 10;
    static constexpr qreal kCardX = 80;
    static constexpr qreal kCardY = 10;
    static constexpr qreal kRowExtra = 20;
    static constexpr qreal kTimeLineX = 63.5;

    QVGrowRecordLayout(const QVariantMap &record, qreal screenWidth, bool opened);

    // The 14-pt system font the text is measured and drawn in.
    static QFont textFont();
    static qreal textWidth(qreal screenWidth) { return screenWidth - 136; }
    static qreal pictureSide(qreal screenWidth) { return (screenWidth - 156) / 3; }
    static qreal cardWidth(qreal screenWidth) { return screenWidth - 107; }
    // The whole text's height, however long.
    static qreal fullTextHeight(const QString &text, qreal screenWidth);
    // Whether opening the text would show more of it.
    static bool canOpen(const QVariantMap &record, qreal screenWidth);
    static QString text(const QVariantMap &record);
    static int pictureCount(const QVariantMap &record);

    qreal textHeight() const { return m_textHeight; }
    qreal textBlockHeight() const { return m_textHeight + kTextPadding; }
    // The picture grid: its height (0 without pictures) and picture i's frame in it.
    qreal gridTop() const { return kTextTop + textBlockHeight(); }
    qreal gridHeight() const;
    QRectF pictureFrame(int index) const;
    qreal cardHeight() const { return gridTop() + gridHeight() + kChipRowHeight; }
    qreal rowHeight() const { return cardHeight() + kRowExtra; }

private:
    qreal m_screenWidth;
    int m_pictureCount;
    qreal m_textHeight;
};
