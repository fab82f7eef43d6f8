#pragma once

#include <functional>

#include <QDateTime>
#include <QPointer>
#include <QRectF>

#include "platform/ui/DatePickerView.h"
#include "platform/ui/View.h"

// The "选择时间" sheet a form opens over its view for one date: a dimming layer (a tap beside the sheet
// closes it), a bar with its title, and a date picker under it, sliding up from the bottom. The form's
// date follows the picker as it turns, and the close keeps the one turned to. The form holds the sheet.
class QVTimeSheet
{
public:
    static constexpr int kLayerTag = -2000;
    static constexpr int kBarTag = -3000;
    static constexpr qreal kBarHeight = 44;
    static constexpr qreal kPickerHeight = 256;
    static constexpr double kSeconds = 0.25;

    struct Parts
    {
        QPointer<platform::ui::View> layer;
        QPointer<platform::ui::View> bar;
        QPointer<platform::ui::DatePickerView> picker;
    };

    using SetDate = std::function<void(const QDateTime &date)>;
    using Configure = std::function<void(platform::ui::DatePickerView &picker)>;

    // Opens the sheet over `host`, unless it is open: `configure` sets the picker's mode, limits and first
    // date, then each turn of the picker and the sheet's close give its date to `setDate`. False when the
    // sheet was open already.
    bool open(platform::ui::View *host, const Configure &configure, SetDate setDate);
    // Closes the sheet, keeping the date turned to; nothing when it is not open.
    void close();
    bool isOpen() const { return !m_parts.layer.isNull(); }
    platform::ui::View *layer() const { return m_parts.layer; }
    // The picker of the sheet opened last; none before the first, or once it has slid out.
    platform::ui::DatePickerView *picker() const { return m_parts.picker; }

private:
    // Lays the sheet over `host` and slides it in: `close` runs for a tap beside the sheet.
    static Parts show(platform::ui::View *host, std::function<void()> close);
    // Slides the sheet out of `bounds` (its host's) and lets it go.
    static void hide(const Parts &parts, const QRectF &bounds);

    Parts m_parts;
    QPointer<platform::ui::View> m_host;
    SetDate m_setDate;
};
