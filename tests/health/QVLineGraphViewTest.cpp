// The line graph and its scrolling holder: sizes on the phone screens, the label column, tap targets
// only on points with a value, the pop-over with a point's label, and input it draws without plots.
#include <gtest/gtest.h>

#include "HealthScreenFixture.h"
#include "core/health/QVLineGraphLayout.h"
#include "health/LineGraphView/QVLineGraphCanvas.h"
#include "health/LineGraphView/QVLineGraphScrollView.h"
#include "health/LineGraphView/QVLineGraphView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverView.h"
#include "platform/ui/ScrollView.h"

namespace {

using platform::ui::Button;
using platform::ui::Label;

// `count` months of source data: the pupil's value on every third month, limits on all.
QVariantMap source(int count)
{
    QVariantList x, y, pointData, upper, upperText, lower, lowerText;
    for (int p = 1; p <= count; ++p) {
        const QString key = QString::number(p);
        x << QVariantMap{{key, p % 6 == 1 ? QString::number(3 + p / 12) : QString()}};
        const bool measured = p % 3 == 0;
        y << QVariantMap{{key, measured ? QVariant(100 + p) : QVariant(-1)}};
        pointData << (measured ? QStringLiteral("m%1 %2cm").arg(p).arg(100 + p) : QString());
        upper << QVariantMap{{key, QString::number(120 + p)}};
        upperText << QStringLiteral("m%1 %2cm").arg(p).arg(120 + p);
        lower << QVariantMap{{key, QString::number(80 + p)}};
        lowerText << QStringLiteral("m%1 %2cm").arg(p).arg(80 + p);
    }
    return {{"x", x},
            {"y", y},
            {"pointData", pointData},
            {"uSY", upper},
            {"uSPointData", upperText},
            {"lSY", lower},
            {"lSPointData", lowerText},
            {"max", 120.0f + count},
            {"suffix", "cm"}};
}

struct SizeCase
{
    const char *scenario;
    int count;
    QSizeF screen;
    QSizeF graph;
    qreal offset;
};

class QVLineGraphScrollSizeTest : public health_test::HealthScreenFixture,
                                  public ::testing::WithParamInterface<SizeCase>
{
};

// 15 points a month, at least the screen's width; the screen's height less 297; 20 points more to
// scroll, opened at the newest (right) end of the plot area.
TEST_P(QVLineGraphScrollSizeTest, SizedAndOpenedAtTheNewestEnd)
{
    const SizeCase &c = GetParam();
    QVLineGraphScrollView view(QRectF(QPointF(0, 0), QSizeF(c.screen.width(), c.screen.height() - 297)),
                               source(c.count), c.screen);
    EXPECT_EQ(view.graphView()->frame().size(), c.graph);
    // The plot area, as wide as the holder, scrolls through the graph; the holder stays put.
    platform::ui::ScrollView *plotArea = view.graphView()->plotScrollView();
    EXPECT_EQ(plotArea->frame().width(), c.screen.width());
    EXPECT_EQ(plotArea->contentSize(), QSizeF(c.graph.width() + 20, c.graph.height()));
    EXPECT_EQ(plotArea->contentOffset().x(), c.offset);
    EXPECT_EQ(view.contentOffset(), QPointF(0, 0));
    // The label column is the widest y label plus the holder's side margin of 20.
    const QStringList texts = QVLineGraphLayout::yLabelTexts(120 + c.count, "cm");
    EXPECT_DOUBLE_EQ(
        view.graphView()->leftMarginToLeave(),
        QVLineGraphLayout::labelColumnWidth(texts, view.graphView()->yLabels().first()->font(), 20));
    EXPECT_EQ(view.graphView()->yLableView()->width(), view.graphView()->leftMarginToLeave());
}

INSTANTIATE_TEST_SUITE_P(Sizes, QVLineGraphScrollSizeTest,
                         ::testing::Values(SizeCase{"tenOnNarrow", 10, {320, 568}, {320, 271}, 20},
                                           SizeCase{"fortyOnPhone", 40, {375, 667}, {600, 370}, 245}),
                         [](const auto &info) { return std::string(info.param.scenario); });

class QVLineGraphViewTest : public health_test::HealthScreenFixture
{
};

// A finger (or the mouse) dragging across the graph moves the months under it, as a phone's scroll
// view does, back from the newest end; the y labels are in sight at the left from the start and stay
// there. Would catch the plot area taking the drag and springing back after 20 points, or a holder
// that scrolls its labels away.
TEST_F(QVLineGraphViewTest, ADragScrollsThePlotUnderLabelsThatStayInSight)
{
    platform::ui::View screen(QRectF(0, 0, 375, 667));
    auto *view = new QVLineGraphScrollView(QRectF(0, 100, 375, 370), source(40), QSizeF(375, 667));
    screen.addSubview(view);
    screen.show();
    QVLineGraphView *graph = view->graphView();
    const auto onScreen = [&](const QWidget *widget) {
        return QRectF(widget->mapTo(&screen, QPoint(0, 0)), QSizeF(widget->size()));
    };
    const QRectF shown = onScreen(view);
    for (Label *label : graph->yLabels()) {
        EXPECT_TRUE(shown.contains(onScreen(label))) << label->text().toStdString();
        EXPECT_TRUE(label->isVisible());
    }
    EXPECT_EQ(onScreen(graph->yLableView()).left(), 0);

    const qreal before = onScreen(graph->canvas()).left();
    testing_ui::Finger finger(&screen);
    finger.drag(QPointF(100, 300), QPointF(300, 300), 10, 200);
    QINDRA_PUMP_UNTIL(!graph->plotScrollView()->isDecelerating() && !graph->plotScrollView()->isDragging());
    support::pumpEvents();
    EXPECT_NEAR(onScreen(graph->canvas()).left() - before, 200, 2) << "the months follow the finger";
    EXPECT_EQ(onScreen(graph->yLableView()).left(), 0);

    // Dragged far past the oldest month, the plot comes to rest at its start, right of the labels.
    finger.drag(QPointF(150, 300), QPointF(370, 300), 10, 200);
    QINDRA_PUMP_UNTIL(graph->plotScrollView()->contentOffset().x() == 0);
    EXPECT_EQ(onScreen(graph->canvas()).left(), 0);
}

// Tap targets sit on the points with a value only (none on -1), and a tap shows that point's label in
// the pop-over 15 points above the point, corrected by the plot area's scroll.
TEST_F(QVLineGraphViewTest, TapShowsThePointLabel)
{
    QVLineGraphScrollView view(QRectF(0, 0, 375, 370), source(12), QSizeF(375, 667));
    QVLineGraphView *graph = view.graphView();
    int pupilTargets = 0;
    for (Button *target : graph->tapTargets())
        pupilTargets += target->property("kAssociatedPlotObject").toInt() == 0;
    EXPECT_EQ(pupilTargets, 4); // months 3, 6, 9, 12
    EXPECT_EQ(graph->tapTargets().size(), 4 + 12 + 12);

    Button *sixth = nullptr;
    for (Button *target : graph->tapTargets())
        if (target->property("kAssociatedPlotObject").toInt() == 0 && target->tag() == 5)
            sixth = target;
    ASSERT_NE(sixth, nullptr);
    sixth->sendActions(platform::ui::Control::TouchUpInside);
    support::pumpEvents();
    const auto popovers = graph->findChildren<platform::ui::PopoverView *>();
    ASSERT_EQ(popovers.size(), 1);
    auto *label = qobject_cast<Label *>(popovers.first()->contentView());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "m6 106cm");
    const QPointF centre = sixth->frame().center();
    EXPECT_EQ(popovers.first()->arrowPoint(),
              QPointF(centre.x() - graph->plotScrollView()->contentOffset().x(), centre.y() - 15));
}

// Forty months (a graph wider than the screen) whose point labels are as long as a real month's.
QVariantMap fortyMonthsWithLongLabels()
{
    QVariantMap data = source(40);
    for (const char *key : {"pointData", "uSPointData", "lSPointData"}) {
        QStringList texts;
        for (int p = 1; p <= 40; ++p)
            texts << QStringLiteral("2025-%1 1%2.35cm").arg(p % 12 + 1, 2, 10, QLatin1Char('0')).arg(p);
        data.insert(key, texts);
    }
    return data;
}

struct PopoverEdgeCase
{
    const char *name;
    bool atStart;   // the plot area scrolled to its oldest end; else as opened, at its newest
    bool lastMonth; // the month at that end: the last one with a target, else the first
    bool highest;   // that month's highest target (the upper limit), else the pupil's own
    bool below;     // the pop-over has no room above and lies below its point
};

void PrintTo(const PopoverEdgeCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVLineGraphPopoverEdgeTest : public health_test::HealthScreenFixture,
                                   public ::testing::WithParamInterface<PopoverEdgeCase>
{
};

// A point at an edge of the plot area that shows gets its pop-over inside that area: moved in from the
// right edge of the screen (not of the whole graph, which runs on past it), from the y labels at the
// left, and put below the point where there is no room above; the arrow stays on the point. Would catch
// a pop-over kept inside the whole graph only, whose label runs off the screen.
TEST_P(QVLineGraphPopoverEdgeTest, StaysInsideThePlotThatShows)
{
    const PopoverEdgeCase &c = GetParam();
    QVLineGraphScrollView view(QRectF(0, 0, 375, 370), fortyMonthsWithLongLabels(), QSizeF(375, 667));
    QVLineGraphView *graph = view.graphView();
    ASSERT_GT(graph->width(), 375);
    if (c.atStart)
        graph->plotScrollView()->setContentOffset(QPointF(0, 0));
    Button *chosen = nullptr;
    for (Button *target : graph->tapTargets()) {
        const bool pupil = target->property("kAssociatedPlotObject").toInt() == 0;
        if (!c.highest && !pupil)
            continue;
        if (!chosen) {
            chosen = target;
            continue;
        }
        const qreal x = target->frame().center().x(), chosenX = chosen->frame().center().x();
        const bool further = c.lastMonth ? x > chosenX : x < chosenX;
        const bool higher = x == chosenX && target->frame().top() < chosen->frame().top();
        if (further || higher)
            chosen = target;
    }
    ASSERT_NE(chosen, nullptr);
    chosen->sendActions(platform::ui::Control::TouchUpInside);
    support::pumpEvents();
    const auto popovers = graph->findChildren<platform::ui::PopoverView *>();
    ASSERT_EQ(popovers.size(), 1);
    const platform::ui::PopoverView *popover = popovers.first();

    const qreal left = graph->leftMarginToLeave();
    const QRectF plot(left, 0, graph->plotScrollView()->width() - left, 340);
    EXPECT_TRUE(plot.contains(popover->bubbleFrame()))
        << popover->bubbleFrame().x() << "," << popover->bubbleFrame().y() << " "
        << popover->bubbleFrame().width() << "x" << popover->bubbleFrame().height();
    EXPECT_EQ(popover->pointsUp(), c.below);
    const QPointF centre = chosen->frame().center();
    EXPECT_EQ(popover->arrowPoint(), QPointF(centre.x() - graph->plotScrollView()->contentOffset().x(),
                                             centre.y() + (c.below ? 15 : -15)));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, QVLineGraphPopoverEdgeTest,
    ::testing::Values(PopoverEdgeCase{"newestMonthAtTheRightEdge", false, true, false, false},
                      PopoverEdgeCase{"oldestMonthBesideTheLabels", true, false, false, false},
                      PopoverEdgeCase{"highestPointUnderTheTop", false, true, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

struct PopoverPlaceCase
{
    const char *name;
    qreal dotY;        // the dot's centre, in a plot area whose top is 0
    qreal expectedTip; // where the arrow's tip ends up
    bool below;
};

void PrintTo(const PopoverPlaceCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVLineGraphPopoverPlaceTest : public ::testing::TestWithParam<PopoverPlaceCase>
{
};

// A 30-point bubble (its arrow 6 more) points at a dot from 15 points above where that fits; with less
// room it stays above with the lift there is, down to the dot's edge, since below it would lie over
// the series under the dot (a label at 320 points wide covered the lower series so); only with no room
// even at the dot's edge does it go below.
TEST_P(QVLineGraphPopoverPlaceTest, StaysAboveTheDotWhereverItFits)
{
    const PopoverPlaceCase &c = GetParam();
    auto *host = new platform::ui::View(QRectF(0, 0, 320, 240));
    std::unique_ptr<platform::ui::View> owner(host);
    const QRectF plotArea(40, 0, 280, 240);
    const QRectF target = QVLineGraphView::popoverTarget(QPointF(100, c.dotY), 30, plotArea);
    auto *content = new QWidget;
    content->resize(60, 22);
    const platform::ui::PopoverView *popover =
        platform::ui::PopoverView::showAtTarget(target, host, content, plotArea);
    ASSERT_NE(popover, nullptr);
    EXPECT_EQ(popover->pointsUp(), c.below);
    EXPECT_EQ(popover->arrowPoint().y(), c.expectedTip);
    EXPECT_TRUE(plotArea.contains(popover->bubbleFrame()));
}

INSTANTIATE_TEST_SUITE_P(Places, QVLineGraphPopoverPlaceTest,
                         ::testing::Values(PopoverPlaceCase{"roomAbove", 120, 105, false},
                                           PopoverPlaceCase{"justRoomAtTheUsualLift", 51, 36, false},
                                           PopoverPlaceCase{"roomAtALesserLift", 46, 36, false},
                                           PopoverPlaceCase{"roomAtTheDotsEdge", 40, 36, false},
                                           PopoverPlaceCase{"noRoomAbove", 39, 54, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The bubble hides what lies under it: through a see-through bubble the curve and the grid lines
// showed across the point's label. Checked over a red host, at the bubble's middle and near its edges.
TEST(QVLineGraphPopoverLookTest, BubbleHidesWhatLiesUnderIt)
{
    platform::ui::View host(QRectF(0, 0, 200, 120));
    host.setBackgroundColor(Qt::red);
    auto *content = new QWidget;
    content->resize(80, 22);
    const platform::ui::PopoverView *popover =
        platform::ui::PopoverView::showAtTarget(QRectF(100, 80, 0, 0), &host, content);
    ASSERT_NE(popover, nullptr);
    const QImage shot = host.grab().toImage().scaled(host.size());
    const QRectF bubble = popover->bubbleFrame();
    for (const QPointF &spot :
         {bubble.center(), bubble.topLeft() + QPointF(6, 3), bubble.bottomRight() - QPointF(6, 3)}) {
        const QRgb pixel = shot.pixel(spot.toPoint());
        EXPECT_EQ(qRed(pixel), qGreen(pixel)) << spot.x() << "," << spot.y();
        EXPECT_EQ(qRed(pixel), qBlue(pixel)) << spot.x() << "," << spot.y();
    }
}

// Input that cannot be drawn draws the grid and labels without plots or targets: an empty axis, a
// range of 0, or values shorter than the axis.
TEST_F(QVLineGraphViewTest, UndrawableInputDrawsNoPlot)
{
    QVariantMap empty = source(3);
    empty.insert("x", QVariantList());
    QVariantMap zero = source(3);
    zero.insert("max", 0);
    QVariantMap shortValues = source(3);
    shortValues.insert("y", shortValues.value("y").toList().mid(0, 2));
    for (const QVariantMap &data : {empty, zero, shortValues}) {
        QVLineGraphScrollView view(QRectF(0, 0, 375, 370), data, QSizeF(375, 667));
        const bool shortOnly = data.value("y").toList().size() == 2;
        int drawnPlots = int(view.graphView()->canvas()->plots().size());
        EXPECT_EQ(drawnPlots, shortOnly ? 2 : 0);
        for (Button *target : view.graphView()->tapTargets())
            EXPECT_NE(target->property("kAssociatedPlotObject").toInt(), 0);
    }
}

// The lines draw in at once when animations are off (tests), from the left edge at the first drawn
// point's height to the right edge at the last one's.
TEST_F(QVLineGraphViewTest, LinesCompleteWithoutAnimation)
{
    QVLineGraphScrollView view(QRectF(0, 0, 375, 370), source(6), QSizeF(375, 667));
    QVLineGraphCanvas *canvas = view.graphView()->canvas();
    EXPECT_EQ(canvas->strokeProgress(), 1.0);
    const QList<QPointF> line = canvas->linePoints(canvas->plots().first());
    ASSERT_EQ(line.size(), 4); // edge, months 3 and 6, edge
    EXPECT_EQ(line.first().x(), view.graphView()->leftMarginToLeave());
    EXPECT_EQ(line.first().y(), line.at(1).y());
    EXPECT_EQ(line.last().x(), view.graphView()->width());
    EXPECT_EQ(line.last().y(), line.at(2).y());
}

} // namespace
