#pragma once

#include <QtGlobal>

#include <QFlags>

namespace platform::ui {
class Label;
}

// Rounds chosen corners of a label.
namespace UILabel_Corner {

enum RectCorner {
    TopLeft = 1 << 0,
    TopRight = 1 << 1,
    BottomLeft = 1 << 2,
    BottomRight = 1 << 3,
    AllCorners = TopLeft | TopRight | BottomLeft | BottomRight,
};
Q_DECLARE_FLAGS(RectCorners, RectCorner)

constexpr qreal kCornerRadius = 14;

// Masks the label with the rounded rectangle of its bounds now, rounding only `corners` with a fixed
// radius of 14 points; the mask keeps that rectangle when the label changes size later. A new call
// replaces the mask; no corners give a plain rectangular mask.
void setViewCornerRadiiWithCorners(platform::ui::Label *label, RectCorners corners);

} // namespace UILabel_Corner

Q_DECLARE_OPERATORS_FOR_FLAGS(UILabel_Corner::RectCorners)
