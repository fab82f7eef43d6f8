#include "widgets/CustomNavigationBar/UtilityFunc.h"

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

using platform::ui::Window;

// The window's own answer: also right while a window not yet key loads its first screens.
QSizeF UtilityFunc::mainScreenSize()
{
    return Window::keyScreenSize();
}

int UtilityFunc::currentScreenType()
{
    switch (int(std::lround(mainScreenSize().height()))) {
    case 480:
        return 1;
    case 568:
        return 2;
    case 667:
        return 3;
    case 736:
        return 4;
    default:
        return 0;
    }
}

void UtilityFunc::label(platform::ui::Label *label, qreal setMiniFontSize, int forNumberOfLines)
{
    Q_UNUSED(forNumberOfLines) // letter spacing was only ever adjusted on systems long gone
    if (!label)
        return;
    const QFont font = label->font();
    const qreal size = font.pointSizeF() > 0 ? font.pointSizeF() : qreal(font.pixelSize());
    label->setAdjustsFontSizeToFitWidth(true);
    if (size > 0)
        label->setMinimumScaleFactor(setMiniFontSize / size);
}

void UtilityFunc::cancelPerformRequestAndNotification(const void *object)
{
    if (!object)
        return;
    platform::Scheduler::instance().cancelAll(object);
    platform::NotificationCenter::defaultCenter().removeObserver(object);
}
