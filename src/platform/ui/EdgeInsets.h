#pragma once

#include <QRectF>
#include <QSizeF>

namespace platform::ui {

// Insets in the order phone layouts give them: top, left, bottom, right. Negative values grow a rectangle.
struct EdgeInsets
{
    qreal top = 0;
    qreal left = 0;
    qreal bottom = 0;
    qreal right = 0;

    bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
    qreal horizontal() const { return left + right; }
    qreal vertical() const { return top + bottom; }
    QRectF inset(const QRectF &rect) const
    {
        return QRectF(rect.x() + left, rect.y() + top, rect.width() - left - right,
                      rect.height() - top - bottom);
    }
    bool operator==(const EdgeInsets &) const = default;
};

} // namespace platform::ui
