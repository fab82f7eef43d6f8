#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace platform::ui {
class Label;
class View;
} // namespace platform::ui

// Rounding, borders, the empty-list line and snapshots for any view.
namespace UIView_QVLayer {

// The tag of the empty-list line, in a screen's root view or in any other view.
constexpr int kNoneDataTipTag = -1500;
// The room the empty-list line keeps from the screen's edges.
constexpr qreal kNoneDataTipMargin = 15;

// Clips to the bounds with the corner radius half the frame's height.
void layerToCircle(platform::ui::View *view);
void layerToCornerRadius(platform::ui::View *view, qreal radius);
// The same with a 0.5-point border in RGB 125,125,125 or in RGB 185,185,185.
void layerToaBorderAndCornerRadius(platform::ui::View *view, qreal radius);
void layerToaBorderColor185AndCornerRadius(platform::ui::View *view, qreal radius);

// Removes the view's empty-list line (its direct subviews tagged -1500); when `show` is set, adds a new
// one at the vertical offset `oy`: a 30-point band the screen's width wide with the message in large grey
// bold letters; a message too long for one line wraps within the margins, as high as it needs. Returns the
// new line, or null when none was added.
platform::ui::Label *noneDataTipShow(QWidget *view, bool show, const QString &message, qreal oy);

// A picture of the view and its subviews at its bounds' size, one pixel per point, with transparency.
QImage convertViewToImage(QWidget *view);

} // namespace UIView_QVLayer
