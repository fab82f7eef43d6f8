#pragma once

#include <QImage>
#include <QList>
#include <QPair>
#include <QRgb>

namespace support {

// The runs of pixels along row `y` of `image` that differ from `background`, as (start, width) pairs:
// on a row clear of text, the lines a grid draws across it. A divider drawn twice, or at a fractional
// place, shows as a run two pixels wide.
inline QList<QPair<int, int>> lineRuns(const QImage &image, int y, QRgb background)
{
    QList<QPair<int, int>> runs;
    int start = -1;
    for (int x = 0; x <= image.width(); ++x) {
        const bool line = x < image.width() && (image.pixel(x, y) & 0xffffff) != (background & 0xffffff);
        if (line && start < 0)
            start = x;
        if (!line && start >= 0) {
            runs << qMakePair(start, x - start);
            start = -1;
        }
    }
    return runs;
}

} // namespace support
