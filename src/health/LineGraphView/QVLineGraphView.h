#pragma once

#include <memory>
#include <vector>

#include <QPointF>
#include <QRectF>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "health/LineGraphView/QVPlot.h"
#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class Label;
class ScrollView;
} // namespace platform::ui

class QVLineGraphCanvas;

// A line graph of one or more plots over a shared x axis of labelled positions and a y axis from 0:
// ten grid lines with y labels (a unit suffix above 0) in a fixed white column at the left, the x labels
// under the plot area, each plot's fill, line and dots, the lines drawn in over one second, and an
// invisible 40-point tap target on every point with a value that shows its label in a pop-over.
//
// Owners set the theme, the range, the suffix and the x axis, add the plots and call setupTheView once.
// Input that cannot be drawn is skipped: an empty axis or a range that is not positive draws the grid and
// labels only, and a plot with fewer values than positions is left out; a value whose key names no
// position is passed over.
class QVLineGraphView : public platform::ui::View
{
    Q_OBJECT

public:
    // The view's theme keys; each key's text is its name (the last one spelt so).
    static constexpr const char *kXAxisLabelColorKey = "kXAxisLabelColorKey";
    static constexpr const char *kXAxisLabelFontKey = "kXAxisLabelFontKey";
    static constexpr const char *kYAxisLabelColorKey = "kYAxisLabelColorKey";
    static constexpr const char *kYAxisLabelFontKey = "kYAxisLabelFontKey";
    static constexpr const char *kYAxisLabelSideMarginsKey = "kYAxisLabelSideMarginsKey";
    static constexpr const char *kPlotBackgroundLineColorKye = "kPlotBackgroundLineColorKye";
    static constexpr double kStrokeSeconds = 1.0;

    // `plotAreaWidth` is how much of the graph shows at once (the screen's width): the plot area is that
    // wide and scrolls sideways through the whole graph while the y labels stay at the left. 0 or more
    // than the frame's width shows the graph whole.
    explicit QVLineGraphView(const QRectF &frame, qreal plotAreaWidth = 0, QWidget *parent = nullptr);
    ~QVLineGraphView() override;

    // Each element n (from 1) is {n: label}.
    QVariantList xAxisValues() const { return m_xAxisValues; }
    void setXAxisValues(const QVariantList &values) { m_xAxisValues = values; }
    double yAxisRange() const { return m_yAxisRange; }
    void setYAxisRange(double range) { m_yAxisRange = range; }
    QString yAxisSuffix() const { return m_yAxisSuffix; }
    void setYAxisSuffix(const QString &suffix) { m_yAxisSuffix = suffix; }
    // Replaced as a whole: a caller gives all six keys.
    QVariantMap themeAttributes() const { return m_themeAttributes; }
    void setThemeAttributes(const QVariantMap &attributes) { m_themeAttributes = attributes; }
    void loadDefaultTheme();

    void addPlot(std::unique_ptr<QVPlot> plot);
    QList<QVPlot *> plots() const;

    // Lays out and draws everything from the data set; a second call draws afresh.
    void setupTheView();

    // The y-label column's width; 0 before setupTheView.
    double leftMarginToLeave() const { return m_leftMarginToLeave; }
    platform::ui::View *yLableView() const { return m_yLableView; }
    platform::ui::ScrollView *plotScrollView() const { return m_plotScrollView; }
    QVLineGraphCanvas *canvas() const { return m_canvas; }
    QList<platform::ui::Label *> yLabels() const { return m_yLabels; }
    // The tap targets of every plot, in plot order.
    QList<platform::ui::Button *> tapTargets() const { return m_tapTargets; }
    // A tap target's action: the pop-over with its point's label, shown from the event loop, inside the
    // plot area that shows.
    void clicked(platform::ui::Button *target);
    // Where clicked() points the pop-over for a target: its centre less the plot area's scroll, 15
    // points up.
    QPointF popoverAnchor(platform::ui::Button *target) const;
    // What a pop-over whose bubble is `bubbleHeight` tall points at for the dot at `dot`, inside
    // `plotArea`: a box from its arrow's tip above the dot to as far below it.
    static QRectF popoverTarget(const QPointF &dot, qreal bubbleHeight, const QRectF &plotArea);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor themeColor(const char *key) const;
    QFont themeFont(const char *key) const;

    QVariantList m_xAxisValues;
    double m_yAxisRange = 0;
    QString m_yAxisSuffix;
    QVariantMap m_themeAttributes;
    std::vector<std::unique_ptr<QVPlot>> m_plots;
    double m_leftMarginToLeave = 0;
    platform::ui::View *m_yLableView = nullptr;
    platform::ui::ScrollView *m_plotScrollView = nullptr;
    QVLineGraphCanvas *m_canvas = nullptr;
    QList<platform::ui::Label *> m_yLabels;
    QList<platform::ui::Button *> m_tapTargets;
};
