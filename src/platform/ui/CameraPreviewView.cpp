/*
 * Keeps the last camera frame as an upright grey picture and paints it over the whole view,
 * cropping what overhangs.
 */
#include "platform/ui/CameraPreviewView.h"

#include <QPainter>

namespace platform::ui {

CameraPreviewView::CameraPreviewView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(QColor(44, 44, 46));
}

void CameraPreviewView::showFrame(const media::CameraFrame &frame)
{
    if (!frame.luma || frame.width <= 0 || frame.height <= 0)
        return;
    // The camera's picture lies on its side, as the sensor sees it: turned a quarter for the upright
    // phone.
    const QImage sensor(frame.luma, frame.width, frame.height, frame.lumaStride, QImage::Format_Grayscale8);
    // `sensor` only wraps the frame's bytes; the turned picture holds its own, so it outlives the
    // frame. A 640 by 480 frame becomes 480 by 640.
    m_picture = sensor.transformed(QTransform().rotate(90));
    ++m_framesShown;
    update();
}

void CameraPreviewView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    const QSizeF picture = m_picture.size();
    // The larger scale leaves no gap: 480 by 640 in a 300 by 600 view takes 0.9375, giving 450 by
    // 600 with 75 cut from each side.
    const qreal scale = qMax(width() / picture.width(), height() / picture.height());
    const QSizeF drawn = picture * scale;
    painter.setClipRect(rect());
    painter.drawImage(QRectF(QPointF((width() - drawn.width()) / 2, (height() - drawn.height()) / 2), drawn),
                      m_picture);
}

} // namespace platform::ui
