#pragma once

#include <QRectF>
#include <QVariantList>

// Where the class tab's menu items lie: one row under the notices, five items to a screen width,
// further items on the next page to the right (the row scrolls sideways). Item 9 is the parents'
// own and is not placed for a teacher; the items after it close up. All values in points.
class QVClassMenuLayout
{
public:
    static constexpr int kPerPage = 5;
    // The item's height as a share of the screen's width.
    static constexpr qreal kHeightRatio = 0.21875;
    static constexpr int kTeacherHiddenTag = 9;
    // A menu item's view carries its tag plus this.
    static constexpr int kViewTagOffset = 2000;

    QVClassMenuLayout(qreal screenWidth, const QVariantList &menu, bool teacher);

    // The menu records that get an item, in menu order.
    const QVariantList &placedItems() const { return m_placed; }
    qreal itemWidth() const { return m_screenWidth / kPerPage; }
    qreal itemHeight() const { return m_screenWidth * kHeightRatio; }
    // The frame of the n-th placed item inside the row.
    QRectF itemFrame(int n) const;
    // At least one page wide, so an empty row still spans the screen.
    qreal contentWidth() const;
    // The list's height above the row: the screen less the bar, the row and the tab bar.
    qreal tableHeight(qreal screenHeight) const;

private:
    qreal m_screenWidth;
    QVariantList m_placed;
};
