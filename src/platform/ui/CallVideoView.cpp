#include "platform/ui/CallVideoView.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Label.h"

namespace platform::ui {

CallVideoView::CallVideoView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(QColor(28, 28, 30));
}

void CallVideoView::setCapturePreset(const QSize &preset)
{
    if (preset.width() > 0 && preset.height() > 0)
        m_capturePreset = preset;
}

ImVideoFormat CallVideoView::outputSettings() const
{
    ImVideoFormat format;
    format.width = m_capturePreset.width();
    format.height = m_capturePreset.height();
    return format;
}

void CallVideoView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0 - 20);
    const QColor ink(142, 142, 147);

    // A camera body and lens, crossed out.
    painter.setPen(QPen(ink, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QRectF body(centre.x() - 34, centre.y() - 20, 48, 40);
    painter.drawRoundedRect(body, 6, 6);
    QPainterPath lens;
    lens.moveTo(body.right() + 4, centre.y() - 6);
    lens.lineTo(body.right() + 20, centre.y() - 16);
    lens.lineTo(body.right() + 20, centre.y() + 16);
    lens.lineTo(body.right() + 4, centre.y() + 6);
    lens.closeSubpath();
    painter.drawPath(lens);
    painter.drawLine(QPointF(centre.x() - 38, centre.y() - 32), QPointF(centre.x() + 34, centre.y() + 32));

    painter.setPen(ink);
    painter.setFont(Label::systemFont(15));
    painter.drawText(QRectF(0, centre.y() + 44, width(), 24), Qt::AlignHCenter | Qt::AlignTop,
                     QStringLiteral("no video"));
}

} // namespace platform::ui
