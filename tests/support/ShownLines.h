#pragma once

#include <QPointF>
#include <QWidget>

#include "platform/ui/View.h"

namespace support {

// How many lines (views a point high or less, filled, across half of `root` or more) show with their
// top within two points of `y` in `root`'s points: where a bar meets a header, one; a line drawn on
// another, two.
inline int shownLinesNear(QWidget *root, qreal y)
{
    int lines = 0;
    for (const platform::ui::View *view : root->findChildren<platform::ui::View *>()) {
        if (!view->isVisibleTo(root) || view->height() > 1 || view->width() < root->width() / 2 ||
            view->backgroundColor().alpha() == 0)
            continue;
        const qreal top = view->mapTo(root, QPointF(0, 0)).y();
        if (top > y - 2 && top < y + 2)
            ++lines;
    }
    return lines;
}

} // namespace support
