#pragma once

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace support {

// Whether the user sees `widget`, not merely whether it is visible: its window's picture changes where it
// lies when it is hidden. A widget laid behind an opaque sibling (a white table over the page) is visible
// to Qt and seen by nobody.
inline bool seenInWindow(QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return false;
    QWidget *window = widget->window();
    const QRect area(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QImage shown = window->grab(area).toImage();
    widget->hide();
    const QImage hidden = window->grab(area).toImage();
    widget->show();
    return shown != hidden;
}

} // namespace support
