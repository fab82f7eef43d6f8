/*
 * Lays out the grid from the screen width and entry count; heightOfRows() serves both the open
 * panel, capped by visibleRows(), and the full scrolling content.
 */
#include "core/class/QVClassTopMenuLayout.h"

#include <algorithm>

QVClassTopMenuLayout::QVClassTopMenuLayout(qreal screenWidth, int entryCount)
    : m_screenWidth(screenWidth), m_count(std::max(entryCount, 0))
{
}

int QVClassTopMenuLayout::rows() const
{
    // No entries still count as one row, so the panel is 45 high rather than 10.
    return m_count <= 0 ? 1 : (m_count - 1) / kColumns + 1;
}

int QVClassTopMenuLayout::visibleRows() const
{
    return std::min(rows(), kMaxVisibleRows);
}

qreal QVClassTopMenuLayout::buttonWidth() const
{
    return (m_screenWidth - (kColumns - 1) * kColumnGap - 2 * kMargin) / kColumns;
}

QRectF QVClassTopMenuLayout::buttonFrame(int index) const
{
    const int row = index / kColumns;
    const int column = index % kColumns;
    // At 320 a button is 80 wide; index 4 sits at x = 10 + 110 = 120, y = 10 + 35 = 45.
    return QRectF(kMargin + (buttonWidth() + kColumnGap) * column,
                  kRowSpacing + row * (kButtonHeight + kRowSpacing), buttonWidth(), kButtonHeight);
}

qreal QVClassTopMenuLayout::heightOfRows(int rows)
{
    return rows * kButtonHeight + (rows + 1) * kRowSpacing;
}

qreal QVClassTopMenuLayout::maxContentHeight() const
{
    return heightOfRows(visibleRows());
}

qreal QVClassTopMenuLayout::contentHeight() const
{
    return heightOfRows(rows());
}
