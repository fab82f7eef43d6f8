#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

namespace support {

// The smallest rectangle around the pixels of `area` in `image` that differ from `background` by more
// than `tolerance` in some channel: where text or a drawing put ink. Empty when there is none.
inline QRect inkBox(const QImage &image, const QRect &area, const QColor &background, int tolerance = 40)
{
    QRect box;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - background.red()) > tolerance ||
                qAbs(pixel.green() - background.green()) > tolerance ||
                qAbs(pixel.blue() - background.blue()) > tolerance)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

} // namespace support
