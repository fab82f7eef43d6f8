#pragma once

#include <QVariantMap>

#include "platform/ui/ScrollView.h"

class QVLineGraphView;

// A sideways-scrolling growth graph of a pupil's height or weight by age: the pupil's values and the
// standard's upper and lower limits as three plots, 15 points per month (at least the screen's width),
// opened at its newest end. The graph's plot area scrolls (by a drag or the wheel) below y labels that
// stay at the left; this view itself stays put. Built in one step from graph source data ("x", "max",
// "suffix", "y", "pointData", "uSY", "uSPointData", "lSY", "lSPointData").
class QVLineGraphScrollView : public platform::ui::ScrollView
{
    Q_OBJECT

public:
    static constexpr qreal kPointWidth = 15;
    static constexpr qreal kHeightLess = 297; // the graph is the screen's height less this
    static constexpr qreal kSideMargin = 20;

    // `screenSize` is the main screen's size in points.
    QVLineGraphScrollView(const QRectF &frame, const QVariantMap &sourceData, const QSizeF &screenSize,
                          QWidget *parent = nullptr);
    ~QVLineGraphScrollView() override;

    QVLineGraphView *graphView() const { return m_graphView; }

    // The graph size for `count` x positions on a screen of `screenSize`.
    static QSizeF graphSize(int count, const QSizeF &screenSize);
    // The three plots' data and look as the health graphs draw them, added to `graph`, with the graph's
    // theme (y-label side margin `sideMargin`), range, suffix and axis from `sourceData`.
    static void configureGraph(QVLineGraphView *graph, const QVariantMap &sourceData, double sideMargin);

private:
    QVLineGraphView *m_graphView = nullptr;
};
