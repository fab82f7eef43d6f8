/*
 * Places the menu's pills: leftMargin() gives the margin that pillFrame() and contentWidth() take.
 */
#include "core/region/QVTopMenuLayout.h"

qreal QVTopMenuLayout::leftMargin(qreal width, int count)
{
    // Width 375: 4 pills leave 40 each side; 5 leave 2.5, so 5.
    const qreal margin = (width - count * kPillWidth - (count - 1) * kPillGap) / 2;
    return margin < 10 ? kPillGap : margin;
}

QRectF QVTopMenuLayout::pillFrame(qreal margin, int index)
{
    return QRectF(margin + index * (kPillWidth + kPillGap), kPillTop, kPillWidth, kPillHeight);
}

qreal QVTopMenuLayout::contentWidth(qreal margin, int count)
{
    return count <= 0 ? 0 : pillFrame(margin, count - 1).right() + kPillGap;
}
