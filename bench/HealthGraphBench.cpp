// A growth graph of 3 plots x 400 points drawn to an image (grid, labels, lines, fills and dots), beside
// QPainter::drawPolyline of the same 1,200 points on an image of the same size, in the same run. The
// figure is the ratio of the medians, printed last.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "health/LineGraphView/QVLineGraphView.h"
#include "platform/ui/Animation.h"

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
    const QList<QPolygonF> lines = polylines();
    std::vector<double> graphTimes;
    std::vector<double> referenceTimes;
    for (int round = 0; round < kRounds; ++round) {
        QImage image(kSize, QImage::Format_ARGB32_Premultiplied);
        QElapsedTimer timer;
        timer.start();
        image.fill(Qt::white);
        view->render(&image);
        graphTimes.push_back(timer.nsecsElapsed() / 1e6);
        if (!bench::check(drewSomething(image), "the graph left its picture blank"))
            break;

        QImage plain(kSize, QImage::Format_ARGB32_Premultiplied);
        timer.restart();
        plain.fill(Qt::white);
        QPainter painter(&plain);
        painter.setRenderHint(QPainter::Antialiasing);
        for (const QPolygonF &line : lines)
            painter.drawPolyline(line);
        painter.end();
        referenceTimes.push_back(timer.nsecsElapsed() / 1e6);
    }
    const double graphMSecs = median(graphTimes);
    const double referenceMSecs = median(referenceTimes);
    std::printf("line graph, %d plots x %d points on %dx%d: %.2f ms\n", kPlots, kPoints, kSize.width(),
                kSize.height(), graphMSecs);
    std::printf("QPainter::drawPolyline reference: %.2f ms\n", referenceMSecs);
    std::printf("draw time ratio (graph / drawPolyline): %.2f\n", graphMSecs / referenceMSecs);
    return bench::exitCode();
}
