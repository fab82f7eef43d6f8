#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

// Where the elective students page puts its pupils, for a page `width` by `height` points and `count`
// pupils: tiles five to a row with gaps of 5 points between them and at the edges, each tile holding
// the photo above the name, sized from the width with the proportions 19 by 26. The scrolling height
// covers the rows, and at least the page below the bar and one point more, so that the page can always
// be dragged a little. Widget-free, so the geometry is tested alone.
class QVCourseStudentsLayout
{
public:
    static constexpr int kTilesPerRow = 5;
    static constexpr qreal kGap = 5;
    static constexpr qreal kCornerRadius = 5;
    static constexpr qreal kBorderWidth = 0.5;
    static constexpr qreal kNameHeight = 23;
    static constexpr qreal kNameFontSize = 12;
    static constexpr qreal kBarHeight = 64;
    static constexpr const char *kPlaceholder = "class_contact_default_big.png";

    QVCourseStudentsLayout(qreal width, qreal height, int count);

    qreal tileWidth() const;
    qreal tileHeight() const;
    int rowCount() const;
    QRectF tileFrame(int index) const;
    // Within a tile.
    QRectF photoFrame() const;
    QRectF nameFrame() const;
    QSizeF contentSize() const;

    // "<root>file/<schoolId>/student/<studentId>.jpg?time=" of a pupil record (no version time).
    static QString photoUrl(const QString &root, const QVariantMap &pupil);

private:
    qreal m_width;
    qreal m_height;
    int m_count;
};
