#pragma once

#include <QImage>
#include <QSizeF>

// Down-scaling of pictures before they are shown or sent.
namespace UIImage_QVSize {

// The image scaled down to fit `size` (points) with its proportions kept, as an opaque picture of one
// pixel per point; the image itself (not a copy) when it already fits. Transparent parts turn white.
QImage sizeToFitRectSize(const QImage &image, const QSizeF &size);

} // namespace UIImage_QVSize
