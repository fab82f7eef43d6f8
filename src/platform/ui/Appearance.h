#pragma once

#include <QColor>

namespace platform::ui {

// The toolkit's shared colours: controls take their defaults from here, so an app sets its tint once.
class Appearance
{
public:
    // The accent of controls (switch track, progress bar, system buttons, selection).
    static QColor tintColor();
    static void setTintColor(const QColor &color);

    // The toolkit's named greys, as phone screens use them by name.
    static QColor lightGrayColor() { return QColor(170, 170, 170); }
    static QColor grayColor() { return QColor(128, 128, 128); }
    static QColor darkGrayColor() { return QColor(85, 85, 85); }
    // The toolkit's own blue, apart from the app's tint.
    static QColor systemBlueColor() { return QColor(0, 122, 255); }
    // Hairlines and field borders.
    static QColor separatorColor() { return QColor(200, 199, 204); }
    // Placeholder text of empty fields.
    static QColor placeholderColor() { return QColor(199, 199, 205); }
};

} // namespace platform::ui
