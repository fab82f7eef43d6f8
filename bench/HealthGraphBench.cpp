// A growth graph of 3 plots x 400 points drawn to an image (grid, labels, lines, fills and dots), beside
// its floor: what a Qt engineer would write for the same picture, one QPainter over the image drawing the
// same grid, axis, y and x labels, fills, lines and dots in the same fonts and colours, at the places the
// graph's layout gives (worked out once, as the graph's set-up does, outside the timing). Each round
// draws both, turn about, each into a picture of its own made once. QPainter::drawPolyline of the same 1,200
// points is printed beside them for comparison. The figure is the ratio of the medians to the floor, printed
// last.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "GoalLine.h"
#include "LoadAverage.h"
#include "core/health/QVLineGraphLayout.h"
#include "health/LineGraphView/QVLineGraphView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

using bench::median;

namespace {

const int kPoints = bench::pick<int>(400, 20);
constexpr int kPlots = 3;
const int kRounds = bench::pick(15, 1);
const QSize kSize(kPoints * 15, 370);

QVariantList series(double base, double slope)
{
    QVariantList values;
    for (int p = 1; p <= kPoints; ++p)
        values << QVariantMap{{QString::number(p), base + slope * p + 2 * std::sin(p / 7.0)}};
    return values;
}

std::unique_ptr<QVLineGraphView> graph()
{
    auto view = std::make_unique<QVLineGraphView>(QRectF(QPointF(0, 0), QSizeF(kSize)));
    QVariantList x;
    for (int p = 1; p <= kPoints; ++p)
        x << QVariantMap{{QString::number(p), p % 6 == 1 ? QString::number(3 + p / 12) : QString()}};
    view->setXAxisValues(x);
    view->setYAxisRange(260);
    view->setYAxisSuffix("cm");
    for (int i = 0; i < kPlots; ++i) {
        auto plot = std::make_unique<QVPlot>();
        plot->setPlottingValues(series(80 + 20 * i, 0.2));
        view->addPlot(std::move(plot));
    }
    view->setupTheView();
    return view;
}

QList<QPolygonF> polylines()
{
    QList<QPolygonF> lines;
    for (int i = 0; i < kPlots; ++i) {
        QPolygonF line;
        for (int p = 1; p <= kPoints; ++p)
            line << QPointF(40 + (p - 1) * 15.0, 340 - (80 + 20 * i + 0.2 * p + 2 * std::sin(p / 7.0)));
        lines << line;
    }
    return lines;
}

// The floor: the graph's picture drawn by one QPainter from plain lists made once.
class GraphFloor
{
public:
    explicit GraphFloor(const QVLineGraphView &view)
        : m_size(kSize), m_left(view.leftMarginToLeave()), m_font(platform::ui::Label::systemFont(10)),
          m_grey(QColor::fromRgbF(0.48f, 0.48f, 0.49f, 0.4f))
    {
        const qreal baseline = QVLineGraphLayout::baseline(m_size.height());
        m_step = baseline / QVLineGraphLayout::kGridLines;
        const qreal lineHeight = QFontMetricsF(m_font).height();
        const QStringList yTexts = QVLineGraphLayout::yLabelTexts(view.yAxisRange(), view.yAxisSuffix());
        for (int i = 1; i <= QVLineGraphLayout::kGridLines; ++i)
            m_yLabels << Text{QRectF(0, i * m_step - lineHeight / 2, m_left, lineHeight), yTexts.at(i - 1)};
        const QVariantList x = view.xAxisValues();
        const qreal labelStep = (m_size.width() - m_left) / x.size();
        for (int i = 0; i < x.size(); ++i)
            m_xLabels << Text{
                QRectF(m_left + i * labelStep, baseline, labelStep + 10, QVLineGraphLayout::kXLabelBand),
                x.at(i).toMap().value(QString::number(i + 1)).toString()};
        for (QVPlot *plot : view.plots()) {
            const QVariantMap theme = plot->plotThemeAttributes();
            Line line{{},
                      {},
                      theme.value(QVPlot::kPlotFillColorKey).value<QColor>(),
                      theme.value(QVPlot::kPlotStrokeColorKey).value<QColor>(),
                      theme.value(QVPlot::kPlotPointFillColorKey).value<QColor>(),
                      theme.value(QVPlot::kPlotStrokeWidthKey).toInt(),
                      {}};
            line.dots = QPolygonF(plot->xPoints());
            line.line << QPointF(m_left, line.dots.first().y()) << line.dots
                      << QPointF(m_size.width(), line.dots.last().y());
            line.fill = line.line;
            line.fill << QPointF(m_size.width(), baseline) << QPointF(m_left, baseline);
            m_lines << line;
        }
    }

    void draw(QImage &image) const
    {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(m_grey, 1));
        for (int i = QVLineGraphLayout::kGridLines; i >= 1; --i)
            painter.drawLine(QPointF(m_left, i * m_step), QPointF(m_size.width(), i * m_step));
        painter.fillRect(QRectF(m_left, m_step - 15, 1, 9 * m_step + 15), m_grey);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(m_font);
        for (const Text &label : m_yLabels)
            painter.drawText(label.frame, Qt::AlignCenter, label.text);
        for (const Text &label : m_xLabels)
            painter.drawText(label.frame, Qt::AlignCenter, label.text);
        painter.setPen(Qt::NoPen);
        for (const Line &line : m_lines) {
            painter.setBrush(line.fillColor);
            painter.drawPolygon(line.fill);
        }
        painter.setBrush(Qt::NoBrush);
        for (const Line &line : m_lines) {
            painter.setPen(
                QPen(line.strokeColor, line.strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            painter.drawPolyline(line.line);
        }
        const qreal radius = QVLineGraphLayout::kDotDiameter / 2;
        for (const Line &line : m_lines) {
            painter.setPen(QPen(line.dotColor, line.strokeWidth));
            painter.setBrush(line.dotColor);
            for (const QPointF &dot : line.dots)
                painter.drawEllipse(dot, radius, radius);
        }
    }

private:
    struct Text
    {
        QRectF frame;
        QString text;
    };
    struct Line
    {
        QPolygonF line;
        QPolygonF fill;
        QColor fillColor;
        QColor strokeColor;
        QColor dotColor;
        int strokeWidth;
        QPolygonF dots;
    };

    QSize m_size;
    qreal m_left;
    qreal m_step = 0;
    QFont m_font;
    QColor m_grey;
    QList<Text> m_yLabels;
    QList<Text> m_xLabels;
    QList<Line> m_lines;
};

// Whether anything but the white ground is on `image`.
bool drewSomething(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        if (std::any_of(line, line + image.width(), [](QRgb pixel) { return pixel != qRgb(255, 255, 255); }))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    platform::ui::Animation::setEnabled(false);

    std::unique_ptr<QVLineGraphView> view = graph();
    const GraphFloor floor(*view);
    const QList<QPolygonF> lines = polylines();
    std::vector<double> graphTimes;
    std::vector<double> floorTimes;
    std::vector<double> referenceTimes;
    // Each side draws into a picture of its own, made once: a fresh 9 MB image per draw would time the
    // kernel handing out its pages, and whichever side came second in a round would pay more of it.
    QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
    QImage drawn(kSize, QImage::Format_ARGB32_Premultiplied);
    QImage plain(kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    drawn.fill(Qt::white);
    plain.fill(Qt::white);
    const auto drawGraph = [&] {
        QElapsedTimer timer;
        timer.start();
        image.fill(Qt::white);
        view->render(&image);
        graphTimes.push_back(timer.nsecsElapsed() / 1e6);
    };
    const auto drawFloor = [&] {
        QElapsedTimer timer;
        timer.start();
        floor.draw(drawn);
        floorTimes.push_back(timer.nsecsElapsed() / 1e6);
    };
    for (int round = 0; round < kRounds; ++round) {
        // Turns about, so neither side always finds the caches as the other left them.
        if (round % 2 == 0) {
            drawGraph();
            drawFloor();
        } else {
            drawFloor();
            drawGraph();
        }
        if (!bench::check(drewSomething(image), "the graph left its picture blank"))
            break;

        QElapsedTimer timer;
        timer.start();
        plain.fill(Qt::white);
        QPainter painter(&plain);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QPolygonF &line : lines)
            painter.drawPolyline(line);
        painter.end();
        referenceTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double graphMSecs = median(graphTimes);
    const double floorMSecs = median(floorTimes);
    const double referenceMSecs = median(referenceTimes);
    bench::printLoadAverage();
    std::printf("line graph, %d plots x %d points on %dx%d: %.2f ms per draw (median of %d)\n", kPlots,
                kPoints, kSize.width(), kSize.height(), graphMSecs, kRounds);
    std::printf("fair floor (one QPainter: the same grid, labels, fills, lines and dots): %.2f ms\n",
                floorMSecs);
    std::printf("QPainter::drawPolyline of the points alone, for comparison: %.2f ms\n", referenceMSecs);
    std::printf("draw time ratio (graph / drawPolyline, no goal): %.2f\n", graphMSecs / referenceMSecs);
    bench::printGoal("health graph draw / fair floor", graphMSecs / floorMSecs, {2});
    return bench::exitCode();
}
