#include "platform/ui/PopoverView.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

namespace {
const QColor kBubbleColor(0, 0, 0, 190);
}

PopoverView *PopoverView::showAtPoint(const QPointF &point, View *host, QWidget *content)
{
    if (!host || !content)
        return nullptr;
    for (QWidget *child : host->subviews())
        if (auto *earlier = qobject_cast<PopoverView *>(child))
            earlier->dismiss();
    auto *popover = new PopoverView(point, host, content);
    host->addSubview(popover);
    popover->show();
    return popover;
}

PopoverView::PopoverView(const QPointF &point, View *host, QWidget *content)
    : View(QRectF(QPointF(0, 0), host->bounds().size())), m_point(point), m_content(content)
{
    setBackgroundColor(Qt::transparent);
    content->setParent(this);
    const QSizeF size = content->size();
    const qreal width = size.width() + 2 * kPadding;
    const qreal height = size.height() + 2 * kPadding;
    const qreal hostWidth = host->bounds().width();
    const qreal left = std::clamp(point.x() - width / 2, 0.0, std::max(0.0, hostWidth - width));
    m_bubble = QRectF(left, point.y() - kArrowHeight - height, width, height);
    content->move(int(m_bubble.x() + kPadding), int(m_bubble.y() + kPadding));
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
    const qreal tipX = std::clamp(m_point.x(), m_bubble.left() + kCornerRadius + kArrowHeight,
                                  m_bubble.right() - kCornerRadius - kArrowHeight);
    QPainterPath arrow;
    arrow.moveTo(tipX - kArrowHeight, m_bubble.bottom());
    arrow.lineTo(tipX, m_bubble.bottom() + kArrowHeight);
    arrow.lineTo(tipX + kArrowHeight, m_bubble.bottom());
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
