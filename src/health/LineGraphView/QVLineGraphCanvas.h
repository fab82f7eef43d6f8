#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>

#include "core/health/QVLineGraphLayout.h"
#include "platform/ui/View.h"

class QVariantAnimation;

// The scrolling part of a QVLineGraphView: the x labels under the plot area and each plot's fill, line
// and dots. Lines are drawn up to the stroke progress (0 to 1), which the graph view animates.
class QVLineGraphCanvas : public platform::ui::View
{
    Q_OBJECT

public:
    struct XLabel
    {
        QRectF frame;
        QString text;
    };
    struct Plot
    {
        QList<QVLineGraphLayout::Point> points;
        QColor fillColor;
        QColor strokeColor;
        QColor pointFillColor;
        int strokeWidth = 1;
    };

    explicit QVLineGraphCanvas(const QRectF &frame, QWidget *parent = nullptr);
    ~QVLineGraphCanvas() override;

    // The plot area runs from `left` to `right` above `baseline`.
    void setContent(const QList<XLabel> &labels, const QFont &labelFont, const QColor &labelColor,
                    const QList<Plot> &plots, qreal left, qreal right, qreal baseline);
    QList<XLabel> xLabels() const { return m_labels; }
    QList<Plot> plots() const { return m_plots; }

    qreal strokeProgress() const { return m_progress; }
    void setStrokeProgress(qreal progress);
    // Draws the lines from nothing to whole over `seconds`; at once when animations are off.
    void animateStroke(double seconds);

    // The polyline a plot's line follows: from the left edge at the first drawn point's height through
    // every drawn point to the right edge at the last drawn point's height; empty with no drawn point.
    QList<QPointF> linePoints(const Plot &plot) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<XLabel> m_labels;
    QFont m_labelFont;
    QColor m_labelColor;
    QList<Plot> m_plots;
    qreal m_left = 0;
    qreal m_right = 0;
    qreal m_baseline = 0;
    qreal m_progress = 1;
    QVariantAnimation *m_animation = nullptr;
};
