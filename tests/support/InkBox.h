#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPair>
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

// The runs of rows of `image` with ink between columns `left` and `right` (its end excluded), as (first,
// last) pairs from the top: a label's lines of text, one run each when they stand apart.
inline QList<QPair<int, int>> inkRowRuns(const QImage &image, int left, int right, const QColor &background)
{
    QList<QPair<int, int>> runs;
    for (int y = 0; y < image.height(); ++y) {
        if (inkBox(image, QRect(left, y, right - left, 1), background).isEmpty())
            continue;
        if (!runs.isEmpty() && runs.last().second == y - 1)
            runs.last().second = y;
        else
            runs << qMakePair(y, y);
    }
    return runs;
}

} // namespace support
