/*
 * Measures the picture in points, divides it by the larger of its two ratios to the box, and
 * paints the result onto a white bitmap.
 */
#include "widgets/UIImage_QVSize.h"

#include <cmath>

#include <QPainter>

#include "platform/ui/Image.h"

namespace UIImage_QVSize {

QImage sizeToFitRectSize(const QImage &image, const QSizeF &size)
{
    if (image.isNull())
        return image;
    const QSizeF points = platform::ui::Image::pointSize(image);
    const qreal iw = points.width();
    const qreal ih = points.height();
    const qreal w = size.width();
    const qreal h = size.height();
    if (iw <= w && ih <= h)
        return image;
    // Tested after the fit check and before the divisions, which a zero width or height would
    // break.
    if (w <= 0 || h <= 0)
        return QImage();
    const float rw = float(iw / w);
    const float rh = float(ih / h);
    // The larger ratio wins: 400 x 200 into 100 x 100 gives rw 4 and rh 2, so the result is 100 x
    // 50.
    const QSizeF fitted = rw > rh ? QSizeF(w, ih / qreal(rw)) : QSizeF(iw / qreal(rh), h);
    // Whole pixels, rounding up as a bitmap context does, with a hair of tolerance for float error.
    const QSize pixels(qMax(1, int(std::ceil(fitted.width() - 1e-3))),
                       qMax(1, int(std::ceil(fitted.height() - 1e-3))));
    QImage result(pixels, QImage::Format_RGB32);
    if (result.isNull())
        return QImage();
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), fitted), image);
    painter.end();
    return result;
}

} // namespace UIImage_QVSize
