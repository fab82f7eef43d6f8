#pragma once

#include <QColor>
#include <QFont>

#include "platform/ui/Label.h"

// The app's look: the colours, type sizes and metrics its screens share. A screen takes them from here
// instead of writing the numbers again, so that every screen matches and a change is made once.
class QVLook
{
public:
    // ---- metrics, in points ----

    // The navigation bar every screen draws across its top (status bar included).
    static constexpr qreal kNavigationBarHeight = 64;
    // The tab bar along the bottom of the tab frame.
    static constexpr qreal kTabBarHeight = 49;

    // ---- colours ----

    // The accent: bar titles and buttons, the selected tab, links, page dots. The app hands it to the
    // platform's Appearance at start, so controls that take the system tint show it too.
    static QColor tintColor() { return QColor(32, 194, 219); }
    // Titles and names on white.
    static QColor titleTextColor() { return QColor(51, 51, 51); }
    // Unselected tab titles and icons, grey frames.
    static QColor mutedColor() { return QColor(125, 125, 125); }
    // Hairlines between rows and around panels.
    static QColor lineColor() { return QColor(216, 216, 216); }
    // Stronger hairlines: the top of the tab bar and the input bar, the user tool's rows.
    static QColor strongLineColor() { return QColor(184, 184, 184); }
    // Text links, where they sit on white or on a light tinted bubble: the tint, deep enough to read.
    static QColor linkColor() { return tintColor().darker(150); }
    // Badges, unread marks and destructive choices: the one red of the app.
    static QColor alertRedColor() { return QColor(235, 87, 87); }
    // Light grey fields: sheet backgrounds, thumbnails before their image arrives.
    static QColor fieldColor() { return QColor(238, 238, 238); }
    // The white of a title on a tinted button while it is pressed.
    static QColor pressedTitleOnTintColor() { return QColor(255, 255, 255, 150); }
    // The backdrop that dims a screen under a sheet or a pop-up.
    static QColor dimmingColor() { return platform::ui::rgb(0, 0, 0, 0.2); }

    // ---- type ----

    // Small print: badges, schools under a name, tool captions.
    static QFont captionFont(bool bold = false) { return platform::ui::Label::systemFont(12, bold); }
    // Labels, fields, bar buttons and details.
    static QFont bodyFont(bool bold = false) { return platform::ui::Label::systemFont(14, bold); }
    // Text read or typed at length.
    static QFont textFont(bool bold = false) { return platform::ui::Label::systemFont(15, bold); }
    // The buttons of sheets and pop-ups.
    static QFont actionFont(bool bold = false) { return platform::ui::Label::systemFont(16, bold); }
    // Main buttons and the titles of sheets.
    static QFont buttonFont(bool bold = false) { return platform::ui::Label::systemFont(17, bold); }
    // Headings of a page.
    static QFont headingFont(bool bold = false) { return platform::ui::Label::systemFont(18, bold); }
    // The title in the navigation bar.
    static QFont navigationTitleFont() { return platform::ui::Label::systemFont(19); }
};
