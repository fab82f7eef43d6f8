#pragma once

#include <QSizeF>

namespace platform::ui {
class Label;
}

// Class methods shared by the bar, the base screen and the layout code of many screens.
class UtilityFunc
{
public:
    UtilityFunc() = delete;

    // The size of the main screen in points: the key window's, else the phone size windows default to.
    static QSizeF mainScreenSize();

    // The screen kind by the main screen's height: 480 gives 1, 568 gives 2, 667 gives 3, 736 gives 4,
    // any other height 0. Screens pick sizes and positions by it.
    static int currentScreenType();

    // Lets the label shrink its font to fit its width, down to `setMiniFontSize` points. The number of
    // lines is not changed. Nothing without a label.
    static void label(platform::ui::Label *label, qreal setMiniFontSize, int forNumberOfLines);

    // Cancels every delayed call and timer of the scheduler aimed at `object` and removes it as observer
    // of every notification of the default centre. Nothing without an object.
    static void cancelPerformRequestAndNotification(const void *object);
};
