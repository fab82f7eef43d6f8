#pragma once

#include <QRectF>

// The pills of the public pages container's top menu: 70 by 28 points, 5 apart, centred in the width
// when they fit with at least 10 points each side, else starting 5 points from the left and scrolling.
class QVTopMenuLayout
{
public:
    static constexpr qreal kHeight = 40;
    static constexpr qreal kPillWidth = 70;
    static constexpr qreal kPillHeight = 28;
    static constexpr qreal kPillGap = 5;
    static constexpr qreal kPillTop = 6;

    QVTopMenuLayout() = delete;

    static qreal leftMargin(qreal width, int count);
    static QRectF pillFrame(qreal margin, int index);
    static qreal contentWidth(qreal margin, int count);
};
