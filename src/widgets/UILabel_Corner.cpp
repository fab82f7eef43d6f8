#include "widgets/UILabel_Corner.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Label.h"

namespace UILabel_Corner {

namespace {

QPainterPath roundedPath(const QRectF &rect, RectCorners corners, qreal radius)
{
    const qreal r = qMin(radius, qMin(rect.width(), rect.height()) / 2);
    const qreal d = 2 * r;
    QPainterPath path;
    if (corners & TopLeft) {
        path.moveTo(rect.left(), rect.top() + r);
        path.arcTo(QRectF(rect.left(), rect.top(), d, d), 180, -90);
    } else {
        path.moveTo(rect.topLeft());
    }
    if (corners & TopRight)
        path.arcTo(QRectF(rect.right() - d, rect.top(), d, d), 90, -90);
    else
        path.lineTo(rect.topRight());
    if (corners & BottomRight)
        path.arcTo(QRectF(rect.right() - d, rect.bottom() - d, d, d), 0, -90);
    else
        path.lineTo(rect.bottomRight());
    if (corners & BottomLeft)
        path.arcTo(QRectF(rect.left(), rect.bottom() - d, d, d), 270, -90);
    else
        path.lineTo(rect.bottomLeft());
    path.closeSubpath();
    return path;
}

// Draws the label through a shape, as a shape layer masks a view. Unlike a widget mask, which the view
// resets whenever its geometry changes, the effect keeps the shape of the moment it was set.
class CornerMaskEffect : public QGraphicsEffect
{
public:
    CornerMaskEffect(const QPainterPath &shape, QObject *parent) : QGraphicsEffect(parent), m_shape(shape) {}

protected:
    void draw(QPainter *painter) override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setClipPath(m_shape, Qt::IntersectClip);
        drawSource(painter);
        painter->restore();
    }

private:
    QPainterPath m_shape;
};

} // namespace

void setViewCornerRadiiWithCorners(platform::ui::Label *label, RectCorners corners)
{
    if (!label)
        return;
    const QPainterPath shape =
        roundedPath(QRectF(QPointF(0, 0), label->frame().size()), corners, kCornerRadius);
    label->setGraphicsEffect(new CornerMaskEffect(shape, label));
}

} // namespace UILabel_Corner
