#pragma once

#include <QRectF>

// The grid of the class (or child) switcher: three rounded buttons to a row under the 64-point bar,
// a panel at most five rows high that scrolls for more. All values in points.
class QVClassTopMenuLayout
{
public:
    static constexpr int kColumns = 3;
    static constexpr int kMaxVisibleRows = 5;
    static constexpr qreal kMargin = 10;
    static constexpr qreal kColumnGap = 30;
    static constexpr qreal kButtonHeight = 25;
    static constexpr qreal kRowSpacing = 10;

    QVClassTopMenuLayout(qreal screenWidth, int entryCount);

    int rows() const;
    int visibleRows() const;
    qreal buttonWidth() const;
    QRectF buttonFrame(int index) const;
    // The panel's height when open, and the height of all its rows.
    qreal maxContentHeight() const;
    qreal contentHeight() const;
    // Whether a tap at `y` (from the screen's top) closes the switcher: everywhere below the open panel.
    bool tapCloses(qreal y) const { return y >= maxContentHeight(); }

private:
    static qreal heightOfRows(int rows);

    qreal m_screenWidth;
    int m_count;
};
