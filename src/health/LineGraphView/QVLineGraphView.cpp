/*
 * Lays out and paints a line graph in three layers: the grid painted by the view itself, a
 * transparent scroll view over it holding the canvas and tap targets, and a white y-label column
 * on top. Setters only store data; setupTheView turns it into labels, canvas content and buttons,
 * so changed data shows only after another call. Each button carries its plot's index and its x
 * position, and clicked() uses the two to find the text for the pop-over. The label column's
 * width, set during layout, is the left edge that the canvas, the grid and the pop-over area
 * share.
 */
#include "health/LineGraphView/QVLineGraphView.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include "core/VariantValue.h"
#include "core/health/QVLineGraphLayout.h"
#include "health/LineGraphView/QVLineGraphCanvas.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverView.h"
#include "platform/ui/ScrollView.h"

using namespace platform::ui;

namespace {
const char *kAssociatedPlotObject = "kAssociatedPlotObject";

QColor themeGrey()
{
    return QColor::fromRgbF(0.48f, 0.48f, 0.49f, 0.4f);
}
} // namespace

QVLineGraphView::QVLineGraphView(const QRectF &frame, qreal plotAreaWidth, QWidget *parent)
    : View(frame, parent)
{
    loadDefaultTheme();
    setBackgroundColor(Qt::white);
    const qreal height = frame.height();
    // A graph 900 wide with a plot area of 375 shows 375 at a time; with 0 it shows all 900.
    const qreal areaWidth = plotAreaWidth > 0 ? std::min<qreal>(plotAreaWidth, frame.width()) : frame.width();
    m_plotScrollView = new ScrollView(QRectF(0, 0, areaWidth, height));
    m_plotScrollView->setClipsToBounds(true);
    m_plotScrollView->setBackgroundColor(Qt::transparent);
    m_plotScrollView->setShowsHorizontalScrollIndicator(false);
    m_plotScrollView->setShowsVerticalScrollIndicator(false);
    m_plotScrollView->setContentSize(QSizeF(frame.width() + 20, height));
    addSubview(m_plotScrollView);
    // Added after the scroll view so that its white background covers the points that scroll under
    // the labels. It has no width until setupTheView has measured the texts.
    m_yLableView = new View(QRectF(0, 0, 0, height));
    m_yLableView->setBackgroundColor(Qt::white);
    addSubview(m_yLableView);
}

QVLineGraphView::~QVLineGraphView() = default;

void QVLineGraphView::loadDefaultTheme()
{
    m_themeAttributes = {
        {kXAxisLabelColorKey, themeGrey()}, {kXAxisLabelFontKey, Label::systemFont(10)},
        {kYAxisLabelColorKey, themeGrey()}, {kYAxisLabelFontKey, Label::systemFont(10)},
        {kYAxisLabelSideMarginsKey, 10},    {kPlotBackgroundLineColorKye, themeGrey()},
    };
}

void QVLineGraphView::addPlot(std::unique_ptr<QVPlot> plot)
{
    // A null plot is dropped here, so the loops over m_plots can use each entry without a check.
    if (plot)
        m_plots.push_back(std::move(plot));
}

// The pointers stay owned by the graph view and must not be deleted or kept beyond its life.
QList<QVPlot *> QVLineGraphView::plots() const
{
    QList<QVPlot *> plots;
    for (const auto &plot : m_plots)
        plots << plot.get();
    return plots;
}

QColor QVLineGraphView::themeColor(const char *key) const
{
    const QVariant value = m_themeAttributes.value(QString::fromLatin1(key));
    // A missing key gives an invalid variant, which cannot convert, so an incomplete theme still
    // yields a colour.
    return value.canConvert<QColor>() ? value.value<QColor>() : themeGrey();
}

QFont QVLineGraphView::themeFont(const char *key) const
{
    const QVariant value = m_themeAttributes.value(QString::fromLatin1(key));
    return value.canConvert<QFont>() ? value.value<QFont>() : Label::systemFont(10);
}

// The y labels come first because the width of their column decides where every x label, point and
// tap target goes. Views from an earlier call are taken out before new ones are added, so a second
// call does not pile up duplicates.
void QVLineGraphView::setupTheView()
{
    const qreal width = bounds().width();
    const qreal height = bounds().height();
    const qreal baseline = QVLineGraphLayout::baseline(height);
    const qreal step = baseline / QVLineGraphLayout::kGridLines;

    // The y labels and the column they set.
    for (Label *label : std::as_const(m_yLabels))
        label->removeFromSuperview();
    m_yLabels.clear();
    const QFont yFont = themeFont(kYAxisLabelFontKey);
    const QStringList texts = QVLineGraphLayout::yLabelTexts(m_yAxisRange, m_yAxisSuffix);
    m_leftMarginToLeave = QVLineGraphLayout::labelColumnWidth(
        texts, yFont,
        VariantValue::doubleValue(m_themeAttributes.value(QString::fromLatin1(kYAxisLabelSideMarginsKey))));
    const qreal lineHeight = QFontMetricsF(yFont).height();
    for (int i = 1; i <= QVLineGraphLayout::kGridLines; ++i) {
        // Each label is centred on its grid line, counted from the top. With a baseline of 400 and
        // ten lines the step is 40: the first label is centred on 40 and the last on 400. The text
        // list must hold one entry per grid line, topmost first.
        auto *label = new Label(QRectF(0, i * step - lineHeight / 2, m_leftMarginToLeave, lineHeight));
        label->setBackgroundColor(Qt::transparent);
        label->setFont(yFont);
        label->setTextColor(themeColor(kYAxisLabelColorKey));
        label->setTextAlignment(Qt::AlignCenter);
        label->setText(texts.at(i - 1));
        m_yLableView->addSubview(label);
        m_yLabels << label;
    }
    m_yLableView->setFrame(QRectF(0, 0, m_leftMarginToLeave, height));

    // The x labels, the plots and their tap targets in the scrolling area.
    for (Button *target : std::as_const(m_tapTargets))
        target->removeFromSuperview();
    m_tapTargets.clear();
    if (m_canvas)
        m_canvas->removeFromSuperview();
    // The canvas starts at the graph's own origin, so x positions measured from the graph's left
    // edge hold in it unchanged. The extra 20 points leave room for the last x label, which ends
    // 10 points past the graph's width.
    m_canvas = new QVLineGraphCanvas(QRectF(0, 0, width + 20, height));
    m_plotScrollView->addSubview(m_canvas);

    const int count = int(m_xAxisValues.size());
    const QList<double> centres = QVLineGraphLayout::xCentres(count, m_leftMarginToLeave, width);
    // An empty axis must not divide by zero. With a width of 620, a column of 20 and 40 positions
    // the step is 15, and the first label's box runs from 20 to 45, 10 points into its
    // neighbour's.
    const qreal labelStep = count > 0 ? (width - m_leftMarginToLeave) / count : 0;
    QList<QVLineGraphCanvas::XLabel> labels;
    for (int i = 0; i < count; ++i) {
        // The label is taken as the entry's last value whatever its key. An entry that is not a
        // map, or is empty, gets an empty text, as last() needs at least one element.
        const QVariantMap entry = m_xAxisValues.at(i).toMap();
        labels << QVLineGraphCanvas::XLabel{QRectF(m_leftMarginToLeave + i * labelStep, baseline,
                                                   labelStep + 10, QVLineGraphLayout::kXLabelBand),
                                            entry.isEmpty() ? QString()
                                                            : VariantValue::textValue(entry.last())};
    }

    QList<QVLineGraphCanvas::Plot> drawn;
    for (int p = 0; p < int(m_plots.size()); ++p) {
        QVPlot *plot = m_plots[size_t(p)].get();
        const std::optional<QList<QVLineGraphLayout::Point>> points = QVLineGraphLayout::plotPoints(
            m_xAxisValues, plot->plottingValues(), m_leftMarginToLeave, width, height, m_yAxisRange);
        if (!points) {
            // Positions from an earlier layout are cleared, so a plot that can no longer be laid
            // out does not report old points.
            plot->setXPoints({});
            continue;
        }
        QList<QPointF> xPoints;
        for (const QVLineGraphLayout::Point &point : *points)
            xPoints << point.position;
        plot->setXPoints(xPoints);
        const QVariantMap theme = plot->plotThemeAttributes();
        drawn << QVLineGraphCanvas::Plot{
            *points, theme.value(QVPlot::kPlotFillColorKey).value<QColor>(),
            theme.value(QVPlot::kPlotStrokeColorKey).value<QColor>(),
            theme.value(QVPlot::kPlotPointFillColorKey).value<QColor>(),
            int(VariantValue::integerValue(theme.value(QVPlot::kPlotStrokeWidthKey)))};

        const QVariantList values = plot->plottingValues();
        for (int j = 0; j < count; ++j) {
            // Values are keyed by position counted from 1, so the third entry (j = 2) is looked up
            // under "3". Points that are not drawn and values of -1 get no tap target.
            const QVariant value = values.at(j).toMap().value(QString::number(j + 1));
            if (!(*points)[j].drawn || VariantValue::textValue(value) == QStringLiteral("-1"))
                continue;
            const QPointF centre = (*points)[j].position;
            const qreal half = QVLineGraphLayout::kTapSize / 2;
            auto *target = new Button(QRectF(centre.x() - half, centre.y() - half,
                                             QVLineGraphLayout::kTapSize, QVLineGraphLayout::kTapSize));
            target->setBackgroundColor(Qt::transparent);
            target->setTag(j);
            // This is the index in m_plots, not in `drawn`, which is shorter when a plot was
            // skipped; clicked() looks the plot up in m_plots.
            target->setProperty(kAssociatedPlotObject, p);
            target->addTarget(
                this, [this, target] { clicked(target); }, Control::TouchUpInside);
            m_canvas->addSubview(target);
            m_tapTargets << target;
        }
    }
    m_canvas->setContent(labels, themeFont(kXAxisLabelFontKey), themeColor(kXAxisLabelColorKey), drawn,
                         m_leftMarginToLeave, width, baseline);
    m_canvas->animateStroke(kStrokeSeconds);
    // The size is set before the offset, which is then moved to its maximum so that the graph
    // opens at its last x positions.
    m_plotScrollView->setContentSize(QSizeF(width + 20, height));
    m_plotScrollView->setContentOffset(m_plotScrollView->maximumContentOffset());
    // The grid is painted by this view and starts at the column width just computed, so it needs a
    // repaint too.
    update();
}

QPointF QVLineGraphView::popoverAnchor(Button *target) const
{
    // The target's frame is in canvas coordinates. With the plot area scrolled by 300, a centre at
    // x 500 shows at x 200 in this view.
    const QPointF centre = target->frame().center();
    return QPointF(centre.x() - m_plotScrollView->contentOffset().x(),
                   centre.y() - QVLineGraphLayout::kPopoverLift);
}

QRectF QVLineGraphView::popoverTarget(const QPointF &dot, qreal bubbleHeight, const QRectF &plotArea)
{
    // Above the dot at the usual lift; where that leaves no room, above it all the same with as much
    // lift as there is, down to the dot's edge: below, the bubble would lie over the series under it.
    // Only a dot with no room above even so gets its bubble below, at the usual lift.
    const qreal above = dot.y() - plotArea.top() - bubbleHeight - PopoverView::kArrowHeight;
    // Say the bubble and arrow need 50 points, the area starts at 0 and the usual lift is 15. A
    // dot at y 80 has 30 to spare and keeps 15, giving a box from 65 to 95. A dot at 60 has 10 to
    // spare, so the box shrinks to 50 to 70, if half a dot is no more than 10. A dot at 45 has no
    // room above and keeps 15.
    qreal lift = QVLineGraphLayout::kPopoverLift;
    if (above < lift && above >= QVLineGraphLayout::kDotDiameter / 2)
        lift = above;
    return QRectF(QPointF(dot.x(), dot.y() - lift), QSizeF(0, 2 * lift));
}

void QVLineGraphView::clicked(Button *target)
{
    const int index = target->property(kAssociatedPlotObject).toInt();
    if (index < 0 || index >= int(m_plots.size()))
        return;
    const QVPlot *plot = m_plots[size_t(index)].get();
    // value() gives an empty text when the plot has fewer labels than positions, where at() would
    // fail.
    const QString text = plot->plottingPointsLabels().value(target->tag());
    const QFont font = plot->plotThemeAttributes().value(QVPlot::kPlotPointValueFontKey).value<QFont>();
    // The pop-over points at the dot from above it (popoverTarget); it stays inside the plot area that
    // shows, not the whole graph that scrolls by.
    const QPointF dot = popoverAnchor(target) + QPointF(0, QVLineGraphLayout::kPopoverLift);
    const QRectF plotArea(m_leftMarginToLeave, 0, m_plotScrollView->width() - m_leftMarginToLeave,
                          QVLineGraphLayout::baseline(bounds().height()));
    // The pop-over opens on a later turn of the event loop, so text, font and geometry are copied
    // now and neither the target nor the plot is read again. The guarded pointer covers the view
    // being destroyed in between.
    QPointer<QVLineGraphView> self(this);
    QTimer::singleShot(0, this, [self, text, font, dot, plotArea] {
        if (!self)
            return;
        auto *label = new Label(QRectF(0, 0, 120, 30));
        label->setBackgroundColor(Qt::transparent);
        label->setTextColor(Qt::white);
        label->setTextAlignment(Qt::AlignCenter);
        label->setFont(font);
        label->setText(text);
        const QSizeF fitted = label->sizeThatFits(QSizeF(10000, 10000));
        label->setFrame(QRectF(0, 0, fitted.width() + 5, fitted.height()));
        // Read after the label has its fitted frame, since the bubble's height decides whether
        // there is room above the dot.
        const qreal bubbleHeight = label->height() + 2 * PopoverView::kPadding;
        PopoverView::showAtTarget(popoverTarget(dot, bubbleHeight, plotArea), self, label, plotArea);
    });
}

void QVLineGraphView::paintEvent(QPaintEvent *event)
{
    // The base class paints first, so the lines are not covered by it. Child views paint over this
    // one, and the grid shows through the transparent plot area and stays still while that
    // scrolls.
    View::paintEvent(event);
    QPainter painter(this);
    const qreal width = bounds().width();
    const qreal step = QVLineGraphLayout::baseline(bounds().height()) / QVLineGraphLayout::kGridLines;
    painter.setPen(QPen(themeColor(kPlotBackgroundLineColorKye), 1));
    for (int i = QVLineGraphLayout::kGridLines; i >= 1; --i)
        painter.drawLine(QPointF(m_leftMarginToLeave, i * step), QPointF(width, i * step));
    // The vertical axis starts 15 points above the top grid line and ends on the tenth: with a
    // step of 40 it runs from 25 for 375 points to 400. The 9 is tied to there being ten grid
    // lines.
    painter.fillRect(QRectF(m_leftMarginToLeave, step - 15, 1, 9 * step + 15),
                     themeColor(kXAxisLabelColorKey));
}
