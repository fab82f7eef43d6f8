#pragma once

#include <QList>
#include <QPointF>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// One line of a QVLineGraphView: its values by x position, the text each point shows when tapped, and
// its look. The graph view fills `xPoints` when it lays the plot out.
class QVPlot
{
public:
    // The plot's theme keys; each key's text is its name.
    static constexpr const char *kPlotFillColorKey = "kPlotFillColorKey";           // colour
    static constexpr const char *kPlotStrokeWidthKey = "kPlotStrokeWidthKey";       // number (integer)
    static constexpr const char *kPlotStrokeColorKey = "kPlotStrokeColorKey";       // colour
    static constexpr const char *kPlotPointFillColorKey = "kPlotPointFillColorKey"; // colour
    static constexpr const char *kPlotPointValueFontKey = "kPlotPointValueFontKey"; // font

    QVPlot();

    // Element n (from 1) is {n: value}, the value a number or numeric text; -1 marks no value.
    QVariantList plottingValues() const { return m_plottingValues; }
    void setPlottingValues(const QVariantList &values) { m_plottingValues = values; }
    // One text per x position, shown in the pop-over when that position's point is tapped.
    QStringList plottingPointsLabels() const { return m_plottingPointsLabels; }
    void setPlottingPointsLabels(const QStringList &labels) { m_plottingPointsLabels = labels; }
    // One point per x position, set by the graph view's layout.
    QList<QPointF> xPoints() const { return m_xPoints; }
    void setXPoints(const QList<QPointF> &points) { m_xPoints = points; }
    QVariantMap plotThemeAttributes() const { return m_plotThemeAttributes; }
    void setPlotThemeAttributes(const QVariantMap &attributes) { m_plotThemeAttributes = attributes; }

    // Fill, stroke and dot colours, stroke width 2 and the point label font.
    void loadDefaultTheme();

private:
    QVariantList m_plottingValues;
    QStringList m_plottingPointsLabels;
    QList<QPointF> m_xPoints;
    QVariantMap m_plotThemeAttributes;
};
