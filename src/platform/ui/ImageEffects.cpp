#include "platform/ui/ImageEffects.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QPainter>

namespace platform::ui {

namespace {

// Box passes of radius r with the edges clamped: each pixel becomes the mean of the 2r + 1 pixels around
// it along the pass, by a running sum over the window.

// Along every row, in place.
void rowPass(QImage &image, int r)
{
    const int width = image.width();
    const int window = 2 * r + 1;
    std::vector<QRgb> line(static_cast<size_t>(width));
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::copy(row, row + width, line.begin());
        auto at = [&](int i) { return line[size_t(std::clamp(i, 0, width - 1))]; };
        int sum[4] = {0, 0, 0, 0};
        for (int i = -r; i <= r; ++i) {
            const QRgb p = at(i);
            sum[0] += qAlpha(p);
            sum[1] += qRed(p);
            sum[2] += qGreen(p);
            sum[3] += qBlue(p);
        }
        for (int x = 0; x < width; ++x) {
            row[x] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            const QRgb out = at(x - r);
            const QRgb in = at(x + r + 1);
            sum[0] += qAlpha(in) - qAlpha(out);
            sum[1] += qRed(in) - qRed(out);
            sum[2] += qGreen(in) - qGreen(out);
            sum[3] += qBlue(in) - qBlue(out);
        }
    }
}

// Down every column, walking the rows in order with a running sum a column, so that memory is read the
// way it lies (a column at a time would touch a new cache line every pixel).
void columnPass(QImage &image, int r)
{
    const int width = image.width();
    const int height = image.height();
    const int window = 2 * r + 1;
    const QImage source = image.copy();
    auto at = [&](int y) {
        return reinterpret_cast<const QRgb *>(source.constScanLine(std::clamp(y, 0, height - 1)));
    };
    std::vector<int> sums(static_cast<size_t>(width) * 4, 0);
    for (int i = -r; i <= r; ++i) {
        const QRgb *row = at(i);
        for (int x = 0; x < width; ++x) {
            int *sum = &sums[size_t(x) * 4];
            sum[0] += qAlpha(row[x]);
            sum[1] += qRed(row[x]);
            sum[2] += qGreen(row[x]);
            sum[3] += qBlue(row[x]);
        }
    }
    for (int y = 0; y < height; ++y) {
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        const QRgb *out = at(y - r);
        const QRgb *in = at(y + r + 1);
        for (int x = 0; x < width; ++x) {
            int *sum = &sums[size_t(x) * 4];
            target[x] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            sum[0] += qAlpha(in[x]) - qAlpha(out[x]);
            sum[1] += qRed(in[x]) - qRed(out[x]);
            sum[2] += qGreen(in[x]) - qGreen(out[x]);
            sum[3] += qBlue(in[x]) - qBlue(out[x]);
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
            rowPass(result, pass);
            columnPass(result, pass);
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
