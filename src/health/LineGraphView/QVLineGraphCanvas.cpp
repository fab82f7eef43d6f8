/*
 * Paints a line graph from ready-made positions: axis labels, a filled area under each plot, the
 * lines and their dots. setContent stores the labels, plots and edges, and paintEvent draws from
 * them alone. A progress value from 0 to 1 sets how much of each line shows; animateStroke moves
 * it over time, and each change asks for a repaint. Fills, dots and labels ignore the progress and
 * appear whole at once.
 */
#include "health/LineGraphView/QVLineGraphCanvas.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include "platform/ui/Animation.h"

namespace {

// The part of the polyline that the first `fraction` of its length covers.
QList<QPointF> leadingPart(const QList<QPointF> &points, qreal fraction)
{
    // Measures by length, not by number of points. For (0,0), (10,0), (10,10) and fraction 0.75
    // the total is 20, so 15 is to be covered: the first segment uses 10, and the remaining 5 of
    // the second ends the part at (10,5).
    if (fraction >= 1 || points.size() < 2)
        return points;
    qreal total = 0;
    for (qsizetype i = 1; i < points.size(); ++i)
        total += std::hypot(points[i].x() - points[i - 1].x(), points[i].y() - points[i - 1].y());
    qreal left = total * std::max<qreal>(0, fraction);
    QList<QPointF> part{points.first()};
    for (qsizetype i = 1; i < points.size() && left > 0; ++i) {
        const QPointF step = points[i] - points[i - 1];
        const qreal length = std::hypot(step.x(), step.y());
        if (length <= left) {
            part << points[i];
            left -= length;
        } else {
            // Reached only when length is greater than `left`, which is above 0, so the division
            // is never by zero; repeated points take the branch above.
            part << points[i - 1] + step * (left / length);
            left = 0;
        }
    }
    return part;
}

} // namespace

QVLineGraphCanvas::QVLineGraphCanvas(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
}

QVLineGraphCanvas::~QVLineGraphCanvas() = default;

void QVLineGraphCanvas::setContent(const QList<XLabel> &labels, const QFont &labelFont,
                                   const QColor &labelColor, const QList<Plot> &plots, qreal left,
                                   qreal right, qreal baseline)
{
    m_labels = labels;
    m_labelFont = labelFont;
    m_labelColor = labelColor;
    m_plots = plots;
    m_left = left;
    m_right = right;
    m_baseline = baseline;
    update();
}

void QVLineGraphCanvas::setStrokeProgress(qreal progress)
{
    m_progress = std::clamp<qreal>(progress, 0, 1);
    update();
}

void QVLineGraphCanvas::animateStroke(double seconds)
{
    // A running animation is dropped first, so two of them cannot drive the progress at once. The
    // pointer is cleared because the early return below makes no new one.
    delete m_animation;
    m_animation = nullptr;
    if (!platform::ui::Animation::isEnabled() || seconds <= 0) {
        setStrokeProgress(1);
        return;
    }
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(int(seconds * 1000));
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setStrokeProgress(value.toDouble()); });
    // Hides the lines before the start, as an earlier run may have left the progress at 1.
    setStrokeProgress(0);
    m_animation->start();
}

QList<QPointF> QVLineGraphCanvas::linePoints(const Plot &plot) const
{
    QList<QPointF> drawn;
    for (const QVLineGraphLayout::Point &point : plot.points)
        if (point.drawn)
            drawn << point.position;
    if (drawn.isEmpty())
        return drawn;
    // Extends the line flat to both edges. With edges 0 and 60, points (20,50) and (40,30) become
    // (0,50), (20,50), (40,30), (60,30). Points not marked drawn are skipped, so their neighbours
    // are joined directly, and a single point gives a level line.
    drawn.prepend(QPointF(m_left, drawn.first().y()));
    drawn.append(QPointF(m_right, drawn.last().y()));
    return drawn;
}

void QVLineGraphCanvas::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    painter.setFont(m_labelFont);
    painter.setPen(m_labelColor);
    for (const XLabel &label : m_labels)
        painter.drawText(label.frame, Qt::AlignCenter, label.text);

    // Fills first, then lines, then dots, so every plot's dots lie above every line.
    for (const Plot &plot : m_plots) {
        const QList<QPointF> line = linePoints(plot);
        if (line.isEmpty() || plot.fillColor.alpha() == 0)
            continue;
        QPainterPath fill(line.first());
        for (qsizetype i = 1; i < line.size(); ++i)
            fill.lineTo(line[i]);
        // From the line's right end the outline drops to the baseline, runs back to the left edge
        // and closes, which encloses the area between line and baseline.
        fill.lineTo(m_right, m_baseline);
        fill.lineTo(m_left, m_baseline);
        fill.closeSubpath();
        painter.fillPath(fill, plot.fillColor);
    }
    for (const Plot &plot : m_plots) {
        const QList<QPointF> line = leadingPart(linePoints(plot), m_progress);
        // At progress 0 only the starting point is left, and a plot without drawn points has none;
        // neither makes a line.
        if (line.size() < 2)
            continue;
        painter.setPen(QPen(plot.strokeColor, plot.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(line.constData(), int(line.size()));
    }
    const qreal radius = QVLineGraphLayout::kDotDiameter / 2;
    for (const Plot &plot : m_plots) {
        painter.setPen(QPen(plot.pointFillColor, plot.strokeWidth));
        painter.setBrush(plot.pointFillColor);
        for (const QVLineGraphLayout::Point &point : plot.points)
            if (point.drawn)
                painter.drawEllipse(point.position, radius, radius);
    }
}
