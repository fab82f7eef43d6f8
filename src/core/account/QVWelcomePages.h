#pragma once

#include <optional>

#include <QPointF>
#include <QSizeF>
#include <QString>

// The rules of the welcome pages, apart from their views: when they are due, which page an offset
// shows, how the buttons and dots leave with the fourth page, and where a tap leads. Four pictures
// are followed by an empty fifth page; reaching it closes the pages.
class QVWelcomePages
{
public:
    QVWelcomePages() = delete;

    static constexpr int kPageCount = 4;
    // The resting left edge of the skip button is the screen width less this.
    static constexpr qreal kSkipButtonRightInset = 115;
    // Height of the small phone screen, which keeps the dots a little lower.
    static constexpr qreal kSmallScreenHeight = 480;

    // The app's short version text (the application's version).
    static QString appVersion();
    // Due when no version is stored or the stored one is not the app's.
    static bool isDue();
    // Records the app's version as seen and flushes the store.
    static void markSeen();
    // Only a signed-out user is offered the sign-in and register buttons.
    static bool showsAccountButtons();

    // The resource name of the picture of page `index` (0 to 3).
    static QString pictureName(int index);
    // The page the offset `x` shows on pages `width` wide, rounded to the nearest.
    static int pageForOffset(qreal x, qreal width);
    // How far the buttons and dots have moved left with the fourth page: 0 until the fourth page
    // starts to leave, then negative.
    static qreal slideDistance(qreal x, qreal width);
    // Whether the empty fifth page has been reached.
    static bool isPastLastPage(qreal x, qreal width);
    // A tap at offset `x`: the offset of the next page, or none when the pages close.
    static std::optional<qreal> tapTarget(qreal x, qreal width);
    // Centre of the page dots on a screen of `size`.
    static QPointF pageControlCenter(const QSizeF &size);
};
