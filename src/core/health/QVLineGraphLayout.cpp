/*
 * Computes label texts and point coordinates for a line graph from plain numbers and lists of
 * one-entry maps. plotPoints does the main work: it takes the plot height from baseline, the
 * horizontal places from xCentres, and uses indexForKey to attach each value to its position. The
 * `left` it receives is where the plot area begins, after the y labels. Vertical coordinates grow
 * downwards, so larger values get a smaller y.
 */
#include "core/health/QVLineGraphLayout.h"

#include <cmath>

#include <QFontMetricsF>
#include <QVariantMap>

#include "core/VariantValue.h"

namespace {

// The key and value of a one-entry map (the last pair when it holds more); false when it holds none.
bool onlyPair(const QVariant &item, QString *key, QVariant *value)
{
    const QVariantMap map = item.toMap();
    // Taking the last key or value of an empty map is not allowed in Qt, so this test must come
    // first; the outputs are left untouched in that case.
    if (map.isEmpty())
        return false;
    *key = map.lastKey();
    *value = map.last();
    return true;
}

} // namespace

QStringList QVLineGraphLayout::yLabelTexts(double range, const QString &suffix)
{
    // Ten lines enclose nine steps. A range of 90 gives labels from 90.0 down to 10.0 with the
    // suffix, and the tenth is a plain "0".
    const double step = range / 9;
    QStringList texts;
    for (int i = 1; i <= kGridLines; ++i) {
        const float value = float(step * (kGridLines - i));
        texts << (value > 0 ? QString::asprintf("%.1f", double(value)) + suffix
                            : QString::asprintf("%.0f", double(value)));
    }
    return texts;
}

double QVLineGraphLayout::labelColumnWidth(const QStringList &texts, const QFont &font, double sideMargin)
{
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (const QString &text : texts)
        widest = std::max(widest, std::ceil(metrics.horizontalAdvance(text)));
    return widest + sideMargin;
}

QList<double> QVLineGraphLayout::xCentres(int count, double left, double width)
{
    QList<double> centres;
    if (count <= 0)
        return centres;
    // `width` is measured from the view's left edge, hence the subtraction. With left 40, width
    // 340 and 3 positions the step is 100 and the centres are 95, 195 and 295, each 5 to the right
    // of its slot's middle.
    const double step = (width - left) / count;
    for (int i = 0; i < count; ++i)
        centres << std::trunc(left + i * step) + (step + 10) / 2;
    return centres;
}

int QVLineGraphLayout::indexForKey(const QVariantList &xAxisValues, const QVariant &key)
{
    const double wanted = VariantValue::doubleValue(key);
    for (int i = 0; i < xAxisValues.size(); ++i) {
        QString axisKey;
        QVariant label;
        if (onlyPair(xAxisValues.at(i), &axisKey, &label) && VariantValue::doubleValue(axisKey) == wanted)
            return i;
    }
    return -1;
}

std::optional<QList<QVLineGraphLayout::Point>>
QVLineGraphLayout::plotPoints(const QVariantList &xAxisValues, const QVariantList &plottingValues,
                              double left, double width, double viewHeight, double range)
{
    const int count = int(xAxisValues.size());
    // The range is checked before it is used as a divisor below.
    if (count == 0 || !std::isfinite(range) || range <= 0 || plottingValues.size() < count)
        return std::nullopt;
    const double height = baseline(viewHeight);
    // The extra ninth of the range leaves one grid step free at the top. A view height of 330
    // gives H = 300; with range 90 the scale is 3, so 90 lands at y = 30 and 45 at y = 165.
    const double scale = height / (range + range / 9);
    const QList<double> centres = xCentres(count, left, width);
    QList<Point> points;
    // Every position starts as an undrawn point on the baseline, so one that no value names still
    // has coordinates.
    for (double centre : centres)
        points << Point{QPointF(std::ceil(centre), height), false};
    for (const QVariant &item : plottingValues) {
        QString key;
        QVariant value;
        if (!onlyPair(item, &key, &value))
            continue;
        const int index = indexForKey(xAxisValues, key);
        if (index < 0)
            continue;
        const double number = VariantValue::doubleValue(value);
        const double y = std::ceil(height - scale * number);
        // The index comes from the axis list, which has as many entries as `points`, so it is
        // within bounds. If two values name the same position, the later one replaces both y and
        // the drawn flag.
        points[index].position.setY(y);
        points[index].drawn = number >= 0 && y <= height;
    }
    return points;
}
