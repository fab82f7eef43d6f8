/*
 * Lays out a column of pictures, taking each height from the picture itself and moving the next
 * view down by it.
 */
#include "widgets/QVPictureStack.h"

#include <algorithm>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

using platform::ui::Image;
using platform::ui::ImageView;

qreal QVPictureStack::fittedHeight(const QImage &image, qreal width, qreal fallback)
{
    const QSizeF size = image.isNull() ? QSizeF() : Image::pointSize(image);
    if (size.width() <= 0 || size.height() <= 0)
        return fallback;
    // A 400 by 300 picture across a width of 320 gets 320 * 300 / 400 = 240.
    return width * size.height() / size.width();
}

qreal QVPictureStack::stack(QList<ImageView *> pictures, qreal top, qreal gap, qreal fallback,
                            const QImage &placeholder)
{
    // The list was passed by value, so the caller's order is untouched.
    std::sort(pictures.begin(), pictures.end(),
              [](const ImageView *a, const ImageView *b) { return a->tag() < b->tag(); });
    qreal y = top;
    for (ImageView *picture : std::as_const(pictures)) {
        const QImage image = picture->image();
        // cacheKey compares image identity, not pixels, so `placeholder` must share its data with
        // the image the views show.
        const bool arrived = !picture->isLoadingUrl() && image.cacheKey() != placeholder.cacheKey();
        const qreal height = arrived ? fittedHeight(image, picture->width(), fallback) : fallback;
        picture->setFrame(QRectF(picture->x(), y, picture->width(), height));
        y += height + gap;
    }
    return y;
}
