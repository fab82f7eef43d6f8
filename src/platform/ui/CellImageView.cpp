/*
 * Draws one image centred and scaled to fit, reports its natural size in points, and signals a new
 * image so that a listener can lay out again.
 */
#include "platform/ui/CellImageView.h"

#include <QPainter>

namespace platform::ui {

CellImageView::CellImageView(QWidget *parent) : View(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CellImageView::setImage(const QImage &image)
{
    m_image = image;
    update();
    Q_EMIT imageChanged();
}

QSizeF CellImageView::sizeThatFits(const QSizeF &) const
{
    // Image pixels at the image's own scale are points.
    if (m_image.isNull())
        return QSizeF();
    // An image of 120 by 80 pixels at ratio 2 asks for 60 by 40 points; a ratio below 1 counts as
    // 1.
    return QSizeF(m_image.size()) / qMax<qreal>(1, m_image.devicePixelRatio());
}

void CellImageView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Small images are enlarged too: 100 by 50 in a 200 by 200 view becomes 200 by 100, with 50
    // left above and below.
    QSizeF drawn = QSizeF(m_image.size()).scaled(size(), Qt::KeepAspectRatio);
    const QRectF target((width() - drawn.width()) / 2, (height() - drawn.height()) / 2, drawn.width(),
                        drawn.height());
    painter.drawImage(target, m_image);
}

} // namespace platform::ui
