/*
 * Places the drop-down from the screen width, side and entry count; the unfolded frame and the tap
 * test share unfoldedHeight(), so both follow the same list size.
 */
#include "core/class/QVClassSelectLayout.h"

#include <algorithm>

QVClassSelectLayout::QVClassSelectLayout(qreal screenWidth, int viewType, int entryCount)
    : m_screenWidth(screenWidth), m_viewType(viewType), m_count(std::max(entryCount, 0))
{
}

qreal QVClassSelectLayout::listX() const
{
    return m_viewType == 1 ? 10 : m_screenWidth - 130;
}

QRectF QVClassSelectLayout::foldedListFrame() const
{
    return QRectF(listX(), kBarHeight, kListWidth, 0.1);
}

qreal QVClassSelectLayout::unfoldedHeight() const
{
    // 3 entries give 105; 9 would give 315 and are held at 280.
    return std::min(m_count * kRowHeight, kMaxListHeight);
}

QRectF QVClassSelectLayout::unfoldedListFrame() const
{
    return QRectF(listX(), kBarHeight, kListWidth, unfoldedHeight());
}

bool QVClassSelectLayout::tapFolds(const QPointF &point) const
{
    // The column is wider than the list: it reaches the screen's edge, and on the left also 10
    // points past the list's right side at 130.
    const bool inColumn = m_viewType == 1 ? point.x() < 140 : point.x() > m_screenWidth - 130;
    const bool inList = point.y() > kBarHeight && point.y() < kBarHeight + unfoldedHeight();
    return !(inColumn && inList);
}
