#pragma once

#include <optional>

#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariantList>

// Where the line graph puts its labels and points, without widgets. The graph has a column of y labels
// at the left (width L), ten grid lines over the plot height H (the view's height less the 30-point band
// of x labels; step P = H / 10), and n x positions spread evenly from L to the view's width.
//
// An axis is a list of one-entry maps {position: label}; a plot's values are one-entry maps
// {position: value} where -1 marks a position without a value. The range R is the value that lands on
// the first grid line below the top.
class QVLineGraphLayout
{
public:
    QVLineGraphLayout() = delete;

    static constexpr double kXLabelBand = 30;
    static constexpr int kGridLines = 10;
    static constexpr double kDotDiameter = 8;
    static constexpr double kTapSize = 40;
    static constexpr double kPopoverLift = 15;

    // The y labels from the first grid line (R with one decimal and the suffix) down to the baseline
    // ("0"): ten texts; values are single-precision steps of R / 9.
    static QStringList yLabelTexts(double range, const QString &suffix);
    // The y-label column's width: the widest label in `font` plus the side margin.
    static double labelColumnWidth(const QStringList &texts, const QFont &font, double sideMargin);

    static double baseline(double viewHeight) { return viewHeight - kXLabelBand; }
    // The x centre of each of `count` positions between `left` and `width`.
    static QList<double> xCentres(int count, double left, double width);
    // The 0-based index of the first axis entry whose key equals `key` as a number; -1 when none does.
    static int indexForKey(const QVariantList &xAxisValues, const QVariant &key);

    struct Point
    {
        QPointF position;
        bool drawn = false; // a value at or above 0 that an entry of the plot gave
    };
    // The plot's point at each x position: y = H - K * value with K = H / (R + R / 9), both coordinates
    // rounded up. Positions no entry names, and values below 0, are not drawn. None (nothing to draw)
    // for an empty axis, a range that is not a positive finite number, or fewer values than positions.
    static std::optional<QList<Point>> plotPoints(const QVariantList &xAxisValues,
                                                  const QVariantList &plottingValues, double left,
                                                  double width, double viewHeight, double range);
};
