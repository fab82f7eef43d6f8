#pragma once

#include <functional>

#include <QPointer>
#include <QRectF>

#include "platform/ui/DatePickerView.h"
#include "platform/ui/View.h"

// The "选择时间" sheet a form opens over its view: a dimming layer (a tap beside the sheet closes it), a
// bar with its title and the 取消/确定 pair, and a date picker under it, sliding up from the bottom.
// The form sets the picker's mode, limits, date and handler, and keeps the parts while it is open.
class QVTimeSheet
{
public:
    static constexpr int kLayerTag = -2000;
    static constexpr int kBarTag = -3000;
    static constexpr qreal kBarHeight = 44;
    static constexpr qreal kPickerHeight = 256;
    static constexpr qreal kButtonWidth = 60;
    static constexpr double kSeconds = 0.25;

    struct Parts
    {
        QPointer<platform::ui::View> layer;
        QPointer<platform::ui::View> bar;
        QPointer<platform::ui::DatePickerView> picker;
    };

    // Lays the sheet over `host` and slides it in: `cancel` runs for 取消, `close` for 确定 and for a tap
    // beside the sheet.
    static Parts show(platform::ui::View *host, std::function<void()> cancel, std::function<void()> close);
    // Slides the sheet out of `bounds` (its host's) and lets it go.
    static void hide(const Parts &parts, const QRectF &bounds);
};
