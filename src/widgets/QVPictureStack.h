#pragma once

#include <QImage>
#include <QList>

namespace platform::ui {
class ImageView;
}

// Pictures shown one under another across their views' width (a notice's, a broadcast's): each view is
// as high as its picture fitted to that width, so an aspect-fit picture leaves no empty band above or
// below it; a view whose picture has not arrived (still loading, or failed and showing the placeholder)
// keeps the height it was given.
class QVPictureStack
{
public:
    QVPictureStack() = delete;

    // The height of `image` shown across `width` with its own aspect; `fallback` for no image.
    static qreal fittedHeight(const QImage &image, qreal width, qreal fallback);
    // Places the views, in tag order, from `top`, each `gap` below the one before, with the height of
    // its picture (`fallback` while that is `placeholder` or loading). Returns the y one gap below the
    // last view, or `top` when there are none.
    static qreal stack(QList<platform::ui::ImageView *> pictures, qreal top, qreal gap, qreal fallback,
                       const QImage &placeholder);
};
