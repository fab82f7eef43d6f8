#pragma once

#include <QString>
#include <QVariantMap>

namespace platform::ui {
class ViewController;
}

// How every screen talks to the user without a page of its own: one-button alerts with "确定", alerts
// answered to the screen by tag, a one-second tip and the empty-list line of a list screen.
//
// Tagged alerts name the screen as their delegate when it is one (every screen built on the base screen
// is): it overrides the alert-delegate methods and tells its alerts apart by tag. A plain controller
// that is no delegate gets alerts without one. Index 0 is "确定".
namespace UIViewController_ZRPOP {

// The tag of the empty-list line in the screen's root view.
constexpr int kNoneDataTipTag = -1500;
constexpr qint64 kAlertDelayMSecs = 500;
constexpr qint64 kTipMSecs = 1000;
constexpr qreal kNoneDataTipDefaultY = 200;

// An alert with an empty (not missing) title, the text as message and the one button "确定".
void popAlertWithInfo(platform::ui::ViewController *screen, const QString &info);
void popAlertWithTitle(platform::ui::ViewController *screen, const QString &title, const QString &info);
// As above, bearing `tag`, with the screen as its delegate.
void popAlertWithTitle(platform::ui::ViewController *screen, const QString &title, const QString &info,
                       int tag);
// The same tagged alert 0.5 s later, on the app's clock. The call is tied to the screen: a screen gone by
// then shows nothing.
void popAlertDelayWithTitle(platform::ui::ViewController *screen, const QString &title, const QString &info,
                            int tag);
// Shows the tagged alert a delayed request describes: "title", "message" and "tag".
void showAlertViewDelayWithInfo(platform::ui::ViewController *screen, const QVariantMap &info);

// A one-second text tip over the key window, only while the screen's view is in a window.
void popTipWithText(platform::ui::ViewController *screen, const QString &text);

// Shows (flag set) or removes (flag clear) the empty-list line at the vertical offset (200 by default),
// behind everything else in the screen's root view, so a list with rows hides it.
void noneDataTipShow(platform::ui::ViewController *screen, bool show, const QString &message);
void noneDataTipShow(platform::ui::ViewController *screen, bool show, const QString &message, qreal oy);

} // namespace UIViewController_ZRPOP
