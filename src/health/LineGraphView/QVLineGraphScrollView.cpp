/*
 * Turns one map of source data into a three-plot growth graph and hosts it in a scroll view whose
 * own scrolling is switched off. The constructor sizes the graph from the number of x entries,
 * configures it and only then calls setupTheView, because the layout reads the theme, range, axis
 * and plots as they stand at that call. configureGraph is static and touches only the graph it is
 * given, so another owner can use it and then call setupTheView itself.
 */
#include "health/LineGraphView/QVLineGraphScrollView.h"

#include <QColor>
#include <QStringList>

#include "core/VariantValue.h"
#include "health/LineGraphView/QVLineGraphView.h"
#include "platform/ui/Label.h"

using platform::ui::Label;

namespace {

QColor grey()
{
    return QColor::fromRgbF(0.48f, 0.48f, 0.49f, 0.4f);
}

// Keeps the order and count of the list, so text i stays with x position i. A missing key gives an
// empty list.
QStringList texts(const QVariant &value)
{
    QStringList list;
    for (const QVariant &item : value.toList())
        list << VariantValue::textValue(item);
    return list;
}

std::unique_ptr<QVPlot> plotOf(const QVariantMap &data, const char *values, const char *labels,
                               const QColor &colour)
{
    auto plot = std::make_unique<QVPlot>();
    plot->setPlottingValues(data.value(QString::fromLatin1(values)).toList());
    plot->setPlottingPointsLabels(texts(data.value(QString::fromLatin1(labels))));
    // This replaces the plot's default theme as a whole, so all five keys are given; one left out
    // would be missing, not fall back to its default.
    plot->setPlotThemeAttributes({
        {QVPlot::kPlotFillColorKey, QColor(Qt::transparent)},
        {QVPlot::kPlotStrokeWidthKey, 1},
        {QVPlot::kPlotStrokeColorKey, colour},
        {QVPlot::kPlotPointFillColorKey, colour},
        {QVPlot::kPlotPointValueFontKey, Label::systemFont(18)},
    });
    return plot;
}

} // namespace

QVLineGraphScrollView::QVLineGraphScrollView(const QRectF &frame, const QVariantMap &sourceData,
                                             const QSizeF &screenSize, QWidget *parent)
    : ScrollView(frame, parent)
{
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    const QSizeF size = graphSize(int(sourceData.value(QStringLiteral("x")).toList().size()), screenSize);
    // The graph's own plot area, as wide as this view, is what scrolls: a drag moves the months under
    // the y labels, which stay in sight at the left. Were this view to scroll the whole graph, the
    // labels would scroll away with it, and a drag would go to the plot area all the same.
    m_graphView = new QVLineGraphView(QRectF(QPointF(0, 0), size), frame.width());
    configureGraph(m_graphView, sourceData, kSideMargin);
    m_graphView->setupTheView();
    addSubview(m_graphView);
    setContentSize(frame.size());
    setScrollEnabled(false);
}

QVLineGraphScrollView::~QVLineGraphScrollView() = default;

QSizeF QVLineGraphScrollView::graphSize(int count, const QSizeF &screenSize)
{
    // For 24 entries the width is 24 * 15 = 360; a screen 414 wide and 736 tall raises it to 414
    // and gives a height of 736 - 297 = 439.
    const float width = float(count) * float(kPointWidth);
    return QSizeF(std::max<qreal>(width, screenSize.width()), screenSize.height() - kHeightLess);
}

void QVLineGraphScrollView::configureGraph(QVLineGraphView *graph, const QVariantMap &sourceData,
                                           double sideMargin)
{
    graph->setThemeAttributes({
        {QVLineGraphView::kXAxisLabelColorKey, grey()},
        {QVLineGraphView::kXAxisLabelFontKey, Label::systemFont(10)},
        {QVLineGraphView::kYAxisLabelColorKey, grey()},
        {QVLineGraphView::kYAxisLabelFontKey, Label::systemFont(10)},
        {QVLineGraphView::kYAxisLabelSideMarginsKey, sideMargin},
        {QVLineGraphView::kPlotBackgroundLineColorKye, grey()},
    });
    graph->setYAxisRange(VariantValue::doubleValue(sourceData.value(QStringLiteral("max"))));
    graph->setYAxisSuffix(VariantValue::textValue(sourceData.value(QStringLiteral("suffix"))));
    graph->setXAxisValues(sourceData.value(QStringLiteral("x")).toList());
    const QColor pupil = QColor::fromRgbF(32 / 255.0f, 194 / 255.0f, 219 / 255.0f, 1.0f);
    const QColor limit = QColor::fromRgbF(0.592f, 0.0f, 0.0f, 1.0f);
    // The order fixes the plot indexes that the tap targets carry: 0 for the pupil, 1 and 2 for
    // the limits. addPlot only appends, so configuring the same graph twice would leave it with
    // six plots.
    graph->addPlot(plotOf(sourceData, "y", "pointData", pupil));
    graph->addPlot(plotOf(sourceData, "uSY", "uSPointData", limit));
    graph->addPlot(plotOf(sourceData, "lSY", "lSPointData", limit));
}
