#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QWidget;

// The gallery's layout check: walks the widgets a screen shows and reports what a careful designer would
// send back. Kept apart from the gallery's entries so that its own tests build small widget trees
// without linking every screen.
namespace gallery {

// One fault on one widget.
struct LayoutFinding
{
    // Where: the nearest screen or cell class above it, the widget's class and, for text, its start.
    QString widget;
    // Which rule: one of the kinds below.
    QString what;
    // The numbers that show it.
    QString detail;
};

// The kinds of finding, as the allow-list spells them.
namespace finding {
// Text cut off at the label's edges (more lines or a longer line than the label holds).
inline const QString kClippedText = QStringLiteral("clipped-text");
// An ellipsis in a label that wraps or clips instead of asking for one.
inline const QString kElidedText = QStringLiteral("elided-text");
// Text drawn under 10 px.
inline const QString kSmallFont = QStringLiteral("small-font");
// A widget cut off by the window's edge.
inline const QString kOutsideWindow = QStringLiteral("outside-window");
// Text cut off by the edge of a view around it (a panel's last row, say) that no scrolling brings
// wholly into sight.
inline const QString kCutOff = QStringLiteral("cut-off");
// Text drawn over text.
inline const QString kOverlapsText = QStringLiteral("overlaps-text");
// An opaque widget or a picture over part of a neighbour's text.
inline const QString kCoversText = QStringLiteral("covers-text");
// A desktop scroll bar in a list, an editor or a web page.
inline const QString kScrollBar = QStringLiteral("scroll-bar");
// A web page laid out wider than its view.
inline const QString kWidePage = QStringLiteral("wide-page");
// An image view showing the picture of an image that failed to load.
inline const QString kBrokenImage = QStringLiteral("broken-image");
// Two lines where the design has one: a row's own line beside the separator its table draws, a band's
// line on a header's, or two lines with nothing but an empty strip between them.
inline const QString kDoubleSeparator = QStringLiteral("double-separator");
// A round photo cut by a widget mask: a mask has no soft pixels, so its round edge shows steps.
inline const QString kRoughRoundEdge = QStringLiteral("rough-round-edge");
// Text whose ink comes within a pixel of the edge of the filled or bordered box around it.
inline const QString kTextTouchesEdge = QStringLiteral("text-touches-edge");
// A row's line that runs on under the section index at a table's right edge, through its letters.
inline const QString kLineUnderIndex = QStringLiteral("line-under-index");
// An entry whose picture is, pixel for pixel, another entry's: it shows state left by the other, not
// its own.
inline const QString kSamePicture = QStringLiteral("same-picture");
} // namespace finding

class LayoutCheck
{
public:
    // The smallest text size a screen may draw, in pixels.
    static constexpr int kSmallestFontPixels = 10;

    // The pictures that stand for an image that could not be loaded.
    void setBrokenImages(const QList<QImage> &images) { m_brokenImages = images; }

    // Runs every rule over the visible widgets of `window` (a top-level widget of the screen's size).
    // Web pages are measured through their engine: the call runs the event loop until every page answered
    // or `webLimitMSecs` passed; a page that has not answered by then is not judged.
    QList<LayoutFinding> run(QWidget *window, int webLimitMSecs = 10000) const;

private:
    QList<QImage> m_brokenImages;
};

} // namespace gallery
