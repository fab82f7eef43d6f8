/*
 * Holds the process-wide tint; an invalid colour leaves the current one in place.
 */
#include "platform/ui/Appearance.h"

namespace platform::ui {

namespace {
QColor g_tint(32, 194, 219);
}

QColor Appearance::tintColor()
{
    return g_tint;
}

void Appearance::setTintColor(const QColor &color)
{
    if (color.isValid())
        g_tint = color;
}

} // namespace platform::ui
