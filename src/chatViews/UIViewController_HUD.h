#pragma once

#include <QString>

class QWidget;

namespace platform::ui {
class ProgressHUD;
class ViewController;
} // namespace platform::ui

// Progress and hints of the chat screens. A screen remembers the indicator it showed last with
// showHudInView, which hideHud hides. A hint is a text alone on the key window for 2 s, below the
// middle (200 points on a 568-point-high screen, 150 on any other, plus the given offset); touches
// pass through it.
namespace UIViewController_HUD {

constexpr double kHintSeconds = 2.0;
constexpr double kIconHintSeconds = 0.7;
constexpr qreal kHintMargin = 10;
constexpr qreal kHintOffsetOnShortScreen = 200; // a 568-point-high screen
constexpr qreal kHintOffset = 150;

platform::ui::ProgressHUD *showHudInView(platform::ui::ViewController *screen, QWidget *view,
                                         const QString &hint);
// Hides the remembered indicator; nothing when there is none.
void hideHud(platform::ui::ViewController *screen);
platform::ui::ProgressHUD *HUD(const platform::ui::ViewController *screen);

platform::ui::ProgressHUD *showHint(const QString &hint);
platform::ui::ProgressHUD *showHint(const QString &hint, qreal yOffset);

// Icon hints on `view` (the key window when none) for 0.7 s: the text under the named image.
platform::ui::ProgressHUD *show(const QString &text, const QString &icon, QWidget *view);
platform::ui::ProgressHUD *showError(const QString &text, QWidget *view);
platform::ui::ProgressHUD *showSuccess(const QString &text, QWidget *view);
// A text over a dimmed `view` (the key window when none), until the caller hides it.
platform::ui::ProgressHUD *showMessag(const QString &text, QWidget *view);

} // namespace UIViewController_HUD
