/*
 * Renders SVG bytes into a transparent image sized by the drawing's own size times the scale.
 */
#include "platform/ui/svg/QtSvgRasterizer.h"

#include <QPainter>
#include <QSvgRenderer>

namespace platform::ui {

QImage QtSvgRasterizer::draw(const QByteArray &svg, qreal scale)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return {};
    QSizeF size = renderer.defaultSize();
    // The view box stands in for a missing default size; with neither, the result is a null image,
    // as for invalid SVG.
    if (size.isEmpty())
        size = renderer.viewBoxF().size();
    if (size.isEmpty())
        return {};
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The painter now works in unscaled units: at scale 2, a 24 x 24 drawing fills 48 x 48 pixels.
    image.setDevicePixelRatio(scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), size));
    return image;
}

} // namespace platform::ui
