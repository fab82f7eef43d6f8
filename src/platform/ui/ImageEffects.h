#pragma once

#include <QColor>
#include <QImage>

namespace platform::ui {

// Picture effects done on the pixels: a frosted-glass look made of a blur, a change of saturation
// and a tint laid over the result.
class ImageEffects
{
public:
    ImageEffects() = delete;

    // A blurred copy of `image`: blurred with `blurRadius` points (three box passes, close to a
    // Gaussian of that radius), its saturation multiplied by `saturationDeltaFactor` (1 keeps the
    // colours, 0 gives grey), then `tintColor` painted over it with the tint's own alpha. Where a
    // `maskImage` is given, the effect shows only through the mask's opaque pixels and the original
    // elsewhere. A null image gives a null image; the copy keeps the size and pixel ratio.
    static QImage applyBlur(const QImage &image, qreal blurRadius, const QColor &tintColor,
                            qreal saturationDeltaFactor, const QImage &maskImage = QImage());
};

} // namespace platform::ui
