#pragma once

#include <functional>

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "platform/ui/EdgeInsets.h"

class QPainter;

namespace platform::ui {

// Images by name, in points. An image's size in points is its pixel size divided by its device pixel ratio,
// so drawings made at twice the size stay sharp while laying out like the design says.
//
// Names are looked up through a provider that the app registers (its own drawings, icon-font glyphs);
// without one, the default provider reads ":/images/<name>" (with ".svg" or ".png" added when the name
// has no suffix of its own) from the Qt resources. Found images are kept, as a phone keeps named images.
class Image
{
public:
    using Provider = std::function<QImage(const QString &name)>;

    // The image of that name, or a null image when no provider knows it.
    static QImage named(const QString &name);
    static QPixmap namedPixmap(const QString &name) { return QPixmap::fromImage(named(name)); }
    // An empty provider brings back the default one. Clears the kept images.
    static void setNamedProvider(Provider provider);
    static void clearCache();
    // The default provider.
    static QImage loadFromResources(const QString &name);

    // Renders one glyph of an icon font file as an image `size` points square, in `color`, drawn at
    // renderScale(). A null image when the font cannot be loaded or lacks the glyph.
    static QImage fromIconFontGlyph(const QString &fontFile, char32_t codepoint, qreal size,
                                    const QColor &color);
    // Reads an SVG file or resource into an image of its own size in points, drawn at renderScale().
    static QImage fromSvg(const QString &path);
    // Starts drawing an SVG on a worker thread, for a screen about to show it while this thread has
    // other work: the first fromSvg of that path takes the drawing, waiting for it if need be, unless
    // the file's content or the scale has changed since. GUI thread only.
    static void prepareSvg(const QString &path);
    // prepareSvg for the SVG that loadFromResources(name) draws; nothing for a name it reads otherwise.
    static void prepareFromResources(const QString &name);
    // How many fromSvg calls were answered with a drawing started ahead (for tests).
    static int preparedDrawingsTaken();
    // Pixels per point of drawings made here (SVGs, glyphs); 2 by default.
    static qreal renderScale();
    static void setRenderScale(qreal scale);
    // A folder where the drawings made here are kept between runs (DrawnImageCache), so that a later
    // run reads them instead of drawing them again; they are written on a thread of their own
    // (DrawnImageWriter). Empty (the default) keeps nothing on disk.
    static void setDrawingCacheFolder(const QString &folder);
    // A read-only folder of drawings made when the app was built (the pictures of its first screen),
    // in the form and under the keys of the folder above: a drawing not kept there is looked for here
    // before it is drawn, and is not copied into the home. Empty (the default) looks nowhere else.
    static void setShippedDrawingsFolder(const QString &folder);
    // For drawings made elsewhere than here (a label's text): what every kept drawing's key ends with
    // (the scale and Qt's version), a look-up in the two folders above as they are now that may run on
    // any thread, and the keeping of a drawing made under a key (GUI thread only).
    using DrawingFinder = std::function<QImage(const QString &key)>;
    static QString keptDrawingKeySuffix(qreal scale);
    static DrawingFinder drawingFinder();
    static void keepDrawing(const QString &key, const QImage &image);

    static QSizeF pointSize(const QImage &image);

    // A copy that stretches only its middle when drawn larger: the caps keep their size. The classic
    // form gives the left and top caps; the right and bottom caps are what remains beside a 1-point middle.
    static QImage stretchable(const QImage &image, int leftCapWidth, int topCapHeight);
    static QImage resizable(const QImage &image, const EdgeInsets &capInsets);
    static bool isResizable(const QImage &image);
    static EdgeInsets capInsets(const QImage &image);

    // Draws the image into `target` (in points), stretching only the middle of a resizable image.
    static void draw(QPainter &painter, const QImage &image, const QRectF &target);
    // A copy darkened as a pressed control shows its image, or lightened as a disabled one does.
    static QImage highlighted(const QImage &image);
    static QImage dimmed(const QImage &image);
};

} // namespace platform::ui
