#include "platform/ui/ImageEffects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>

namespace platform::ui {

namespace {

// One box pass along rows (horizontal) or columns, radius r, edges clamped.
void boxPass(QImage &image, int r, bool horizontal)
{
    const int width = image.width();
    const int height = image.height();
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    const int window = 2 * r + 1;
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb & {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            return reinterpret_cast<QRgb *>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = pixel(i);
        auto at = [&](int i) { return line[size_t(std::clamp(i, 0, length - 1))]; };
        int sum[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i) {
            const QRgb p = at(i);
            sum[0] += qAlpha(p);
            sum[1] += qRed(p);
            sum[2] += qGreen(p);
            sum[3] += qBlue(p);
        }
        for (int i = 0; i < length; ++i) {
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            const QRgb out = at(i - r);
            const QRgb in = at(i + r + 1);
            sum[0] += qAlpha(in) - qAlpha(out);
            sum[1] += qRed(in) - qRed(out);
            sum[2] += qGreen(in) - qGreen(out);
            sum[3] += qBlue(in) - qBlue(out);
        }
    }
}

int channel(double value)
{
    return std::clamp(int(std::lround(value)), 0, 255);
}

// Saturation by the luminance-preserving colour matrix; premultiplied pixels stay valid because the
// matrix keeps a grey at its level and the result is clamped to the alpha.
void saturate(QImage &image, qreal factor)
{
    const double s = factor;
    const double wr = 0.2126;
    const double wg = 0.7152;
    const double wb = 0.0722;
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = row[x];
            const double r = qRed(p);
            const double g = qGreen(p);
            const double b = qBlue(p);
            const double grey = wr * r + wg * g + wb * b;
            const int a = qAlpha(p);
            row[x] = qRgba(std::min(channel(grey + s * (r - grey)), a),
                           std::min(channel(grey + s * (g - grey)), a),
                           std::min(channel(grey + s * (b - grey)), a), a);
        }
    }
}

} // namespace

QImage ImageEffects::applyBlur(const QImage &image, qreal blurRadius, const QColor &tintColor,
                               qreal saturationDeltaFactor, const QImage &maskImage)
{
    if (image.isNull())
        return QImage();
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const qreal radius = std::max<qreal>(0, blurRadius) * image.devicePixelRatio();
    if (radius > 0) {
        // Three box passes of one width come close to a Gaussian blur; the width for a radius is the
        // usual one for that approximation (about 1.88 times the radius).
        const int width = int(std::floor(radius * 3.0 * std::sqrt(2 * M_PI) / 4 + 0.5));
        const int pass = std::max(1, width / 2);
        for (int i = 0; i < 3; ++i) {
            boxPass(result, pass, true);
            boxPass(result, pass, false);
        }
    }
    if (!qFuzzyCompare(saturationDeltaFactor, 1.0))
        saturate(result, saturationDeltaFactor);
    if (tintColor.isValid() && tintColor.alpha() > 0) {
        QPainter painter(&result);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(QRect(QPoint(0, 0), result.size()), tintColor);
    }
    if (!maskImage.isNull()) {
        // The effect where the mask is opaque, the original where it is clear.
        const QImage mask = maskImage.scaled(result.size()).convertToFormat(QImage::Format_Alpha8);
        QImage masked = result;
        QPainter clip(&masked);
        clip.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        clip.drawImage(0, 0, mask);
        clip.end();
        result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter over(&result);
        over.drawImage(0, 0, masked);
    }
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

} // namespace platform::ui
