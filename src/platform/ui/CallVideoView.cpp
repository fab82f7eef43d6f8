/*
 * Paints a crossed-out camera with a caption on a dark background, and turns a stored capture size
 * into a video format. The owner's margins decide where the picture goes: pictureRect() works out
 * the box and paintEvent() measures its drawing from that box. The capture size plays no part in
 * the painting, so only new margins ask for a repaint.
 */
#include "platform/ui/CallVideoView.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Label.h"

namespace platform::ui {

namespace {

// The camera with its lens and the caption under it fit this box.
constexpr qreal kPictureSide = 100;

} // namespace

CallVideoView::CallVideoView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(QColor(28, 28, 30));
}

void CallVideoView::setCapturePreset(const QSize &preset)
{
    // A preset with a zero or negative side is ignored, so the last usable size stays in force for
    // outputSettings().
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

void CallVideoView::setPictureMargins(const QMarginsF &margins)
{
    if (margins == m_pictureMargins)
        return;
    m_pictureMargins = margins;
    update();
}

QRectF CallVideoView::pictureRect() const
{
    QRectF picture(0, 0, kPictureSide, kPictureSide);
    // Only the centre follows the margins; the box keeps its size. A 400 by 800 view with a bottom
    // margin of 200 leaves 400 by 600, so the box is centred on (200, 300).
    picture.moveCenter(QRectF(0, 0, width(), height()).marginsRemoved(m_pictureMargins).center());
    return picture;
}

void CallVideoView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture = pictureRect();
    // The camera's centre sits so that the crossing stroke, caps included, starts inside the box.
    const QPointF centre(picture.center().x(), picture.top() + 34);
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
    // The caption starts 34 + 42 = 76 below the top of the box and is 24 high, so it ends exactly
    // at the box's lower edge.
    painter.drawText(QRectF(picture.left(), centre.y() + 42, picture.width(), 24),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("暂无视频"));
}

} // namespace platform::ui
