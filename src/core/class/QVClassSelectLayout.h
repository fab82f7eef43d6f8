#pragma once

#include <QPointF>
#include <QRectF>

// The class drop-down's geometry: a 120-point list that unfolds below the 64-point bar, at the left
// (type 1) or the right (types 0 and 2), 35 points a row and at most eight rows before it scrolls,
// over a dimmed layer; a tap outside the unfolded list folds it. All values in points, in screen
// coordinates.
class QVClassSelectLayout
{
public:
    static constexpr qreal kBarHeight = 64;
    static constexpr qreal kRowHeight = 35;
    static constexpr qreal kMaxListHeight = 280;
    static constexpr qreal kListWidth = 120;

    QVClassSelectLayout(qreal screenWidth, int viewType, int entryCount);

    qreal listX() const;
    // The list's frame when folded (0.1 high) and unfolded.
    QRectF foldedListFrame() const;
    qreal unfoldedHeight() const;
    QRectF unfoldedListFrame() const;
    // Whether a tap at `point` folds the menu: anywhere but the menu's column below the bar within
    // the unfolded list.
    bool tapFolds(const QPointF &point) const;

private:
    qreal m_screenWidth;
    int m_viewType;
    int m_count;
};
