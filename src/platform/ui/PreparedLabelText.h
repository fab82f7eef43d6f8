#pragma once

#include <future>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QSizeF>
#include <QString>

namespace platform::ui {

// What a one-line label's drawing of its text depends on: a label whose settings are these draws
// the same pixels.
struct LabelTextStyle
{
    QString text;
    QFont font; // sized in pixels
    QColor color;
    Qt::Alignment alignment = Qt::AlignLeft; // horizontal part only
    QSizeF area;                             // the label's text rectangle
    bool adjustsFontSizeToFitWidth = false;
    qreal minimumScaleFactor = 0;
    qreal scale = 1; // the device pixel ratio the drawing is made for

    bool operator==(const LabelTextStyle &other) const = default;
};

// A label's text fitted and drawn on a worker thread, ahead of the label's first paint. Qt keeps its
// font engines per thread, so a font the start opens first for one label (the bold face of a
// welcome title) costs the GUI thread its whole opening at the first frame; drawn here, the label
// only copies the pixels and never opens that face. A null image: the text is one the label lays
// out itself (several lines, or cut short with an ellipsis), or this machine smooths text with
// coloured fringes, which Qt draws on opaque pixels only.
//
// The drawing is made on see-through pixels and laid over what is under the label. On opaque pixels
// Qt blends the smoothed edges of text with a gamma correction it cannot give see-through ones, so
// those edge pixels come out a shade darker than the label's own (by up to a sixth of the way from
// the background to the text colour); every glyph's shape and place is the same to the pixel.
struct LabelTextDrawing
{
    LabelTextStyle style;
    int pixelSize = 0;     // the size the font was shrunk to, to fit
    qreal lineSpacing = 0; // of the font at that size
    QImage image;          // the text area at the style's scale, see-through around the text
};

using PreparedLabelText = std::shared_future<LabelTextDrawing>;

namespace LabelTextDrawings {

// Starts drawing `styles` on a worker of the application's thread pool, one after another in their
// order; the application's end waits for drawings under way while Qt's fonts still stand. Call on the
// GUI thread. Where drawings are kept (Image::setDrawingCacheFolder), a drawing kept by an earlier run
// for the same settings, font file and scale is read instead, and opens no font at all; one drawn is
// kept once the GUI thread's events are handled.
QList<PreparedLabelText> prepare(const QList<LabelTextStyle> &styles);

// Draws `style` on the calling thread: what a prepared drawing holds.
LabelTextDrawing draw(const LabelTextStyle &style);

// How many drawings the workers have made rather than read back (for tests).
int drawingsMade();

} // namespace LabelTextDrawings

} // namespace platform::ui
