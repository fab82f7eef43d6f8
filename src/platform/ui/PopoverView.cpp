#include "platform/ui/PopoverView.h"

#include <algorithm>
#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

namespace {
// Opaque: what lies under the bubble (a curve, a grid line) must not show through its text. The grey
// is the one the earlier see-through black made over white.
const QColor kBubbleColor(65, 65, 65);
} // namespace

PopoverView *PopoverView::showAtPoint(const QPointF &point, View *host, QWidget *content)
{
    return showAtTarget(QRectF(point, QSizeF(0, 0)), host, content);
}

PopoverView *PopoverView::showAtTarget(const QRectF &target, View *host, QWidget *content, const QRectF &area)
{
    if (!host || !content)
        return nullptr;
    for (QWidget *child : host->subviews())
        if (auto *earlier = qobject_cast<PopoverView *>(child))
            earlier->dismiss();
    auto *popover = new PopoverView(target, host, content, area);
    host->addSubview(popover);
    popover->show();
    return popover;
}

PopoverView::PopoverView(const QRectF &target, View *host, QWidget *content, const QRectF &area)
    : View(QRectF(QPointF(0, 0), host->bounds().size())), m_content(content)
{
    setBackgroundColor(Qt::transparent);
    content->setParent(this);
    const QRectF inside = area.isEmpty() ? QRectF(QPointF(0, 0), host->bounds().size()) : area;
    const QSizeF size = content->size();
    const qreal width = size.width() + 2 * kPadding;
    const qreal height = size.height() + 2 * kPadding;
    const qreal x = target.center().x();
    const qreal left =
        std::clamp(x - width / 2, inside.left(), std::max(inside.left(), inside.right() - width));
    const qreal aboveTop = target.top() - kArrowHeight - height;
    const qreal belowBottom = target.bottom() + kArrowHeight + height;
    // Above is the usual place; below only where it fits and above does not.
    m_pointsUp = aboveTop < inside.top() && belowBottom <= inside.bottom();
    if (m_pointsUp) {
        m_point = QPointF(x, target.bottom());
        m_bubble = QRectF(left, target.bottom() + kArrowHeight, width, height);
    } else {
        m_point = QPointF(x, target.top());
        m_bubble = QRectF(left, aboveTop, width, height);
    }
    content->move(int(std::lround(m_bubble.x() + kPadding)), int(std::lround(m_bubble.y() + kPadding)));
    content->show();
}

PopoverView::~PopoverView() = default;

void PopoverView::dismiss()
{
    removeFromSuperview();
}

void PopoverView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(m_bubble, kCornerRadius, kCornerRadius);
    // The arrow's base stays on the straight part of the bubble's edge; its tip is the target itself,
    // so a bubble moved sideways near the area's edge still points at its spot.
    const qreal baseX = std::clamp(m_point.x(), m_bubble.left() + kCornerRadius + kArrowHeight,
                                   std::max(m_bubble.left() + kCornerRadius + kArrowHeight,
                                            m_bubble.right() - kCornerRadius - kArrowHeight));
    const qreal tipX = std::clamp(m_point.x(), m_bubble.left(), m_bubble.right());
    const qreal edge = m_pointsUp ? m_bubble.top() : m_bubble.bottom();
    const qreal tipY = m_pointsUp ? edge - kArrowHeight : edge + kArrowHeight;
    QPainterPath arrow;
    arrow.moveTo(baseX - kArrowHeight, edge);
    arrow.lineTo(tipX, tipY);
    arrow.lineTo(baseX + kArrowHeight, edge);
    arrow.closeSubpath();
    painter.fillPath(path.united(arrow), kBubbleColor);
}

void PopoverView::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void PopoverView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    dismiss();
}

} // namespace platform::ui
