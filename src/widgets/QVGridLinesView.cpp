/*
 * Paints the grid's dividers and requested outer edges as thin filled rectangles over a
 * transparent view. verticalLines() and horizontalLines() both get their positions from lines(),
 * which paintEvent() asks again on every repaint, so a resize or a move to a screen of another
 * pixel ratio needs no stored state refreshed.
 */
#include "widgets/QVGridLinesView.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

// Counts below 1 become 1, so lines() never divides by zero.
QVGridLinesView::QVGridLinesView(const QRectF &frame, int columns, int rows, const QColor &colour, int edges,
                                 QWidget *parent)
    : View(frame, parent), m_columns(qMax(1, columns)), m_rows(qMax(1, rows)), m_colour(colour),
      m_edges(edges)
{
    setBackgroundColor(Qt::transparent);
    setUserInteractionEnabled(false);
}

QList<qreal> QVGridLinesView::lines(qreal length, int parts, bool first, bool last) const
{
    const qreal ratio = devicePixelRatioF();
    const qreal pixel = 1 / ratio;
    QList<qreal> found;
    for (int at = first ? 0 : 1; at <= (last ? parts : parts - 1); ++at) {
        // The divider's device pixel; the far edge's is the last one inside.
        const qreal place = std::floor(length * at / parts * ratio) / ratio;
        // At ratio 2, a length of 100 in 3 parts gives 33, 66.5 and, for the far edge, 99.5
        // instead of 100.
        found << qBound<qreal>(0, place, std::max<qreal>(0, length - pixel));
    }
    return found;
}

QList<qreal> QVGridLinesView::verticalLines() const
{
    return lines(width(), m_columns, m_edges & LeftEdge, m_edges & RightEdge);
}

QList<qreal> QVGridLinesView::horizontalLines() const
{
    return lines(height(), m_rows, m_edges & TopEdge, m_edges & BottomEdge);
}

void QVGridLinesView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const qreal pixel = 1 / devicePixelRatioF();
    for (const qreal x : verticalLines())
        painter.fillRect(QRectF(x, 0, pixel, height()), m_colour);
    for (const qreal y : horizontalLines())
        painter.fillRect(QRectF(0, y, width(), pixel), m_colour);
}
