/*
 * Shows progress indicators and short hints, and keeps for each screen the indicator that
 * showHudInView made last. Only that function fills the shared table, and HUD and hideHud read it.
 * The other functions hand their indicator to the caller without remembering it, so hideHud does
 * not reach those.
 */
#include "chatViews/UIViewController_HUD.h"

#include <QHash>
#include <QPointer>

#include "platform/ui/Image.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using platform::ui::ProgressHUD;
using platform::ui::ViewController;

namespace UIViewController_HUD {

namespace {

constexpr qreal kShortScreenHeight = 568;

// The indicator each screen showed last; a screen's entry goes with the screen.
QHash<const ViewController *, QPointer<ProgressHUD>> &remembered()
{
    // The QPointer turns null when an indicator is deleted, so a stale entry reads as no
    // indicator.
    static QHash<const ViewController *, QPointer<ProgressHUD>> huds;
    return huds;
}

QWidget *hostOr(QWidget *view)
{
    return view ? view : platform::ui::Window::keyWindow();
}

} // namespace

ProgressHUD *showHudInView(ViewController *screen, QWidget *view, const QString &hint)
{
    if (!screen || !view)
        return nullptr;
    ProgressHUD *hud = ProgressHUD::showOn(view, hint, true);
    // The entry stays until the screen is destroyed, even after its indicator is gone, so each
    // screen gets this connection once. The lambda uses the pointer only as a key.
    if (!remembered().contains(screen))
        QObject::connect(screen, &QObject::destroyed, [screen] { remembered().remove(screen); });
    remembered().insert(screen, hud);
    return hud;
}

void hideHud(ViewController *screen)
{
    // The entry is not removed here, so HUD can still return the indicator until it is deleted.
    if (ProgressHUD *hud = HUD(screen))
        hud->hide(true);
}

ProgressHUD *HUD(const ViewController *screen)
{
    return remembered().value(screen).data();
}

ProgressHUD *showHint(const QString &hint)
{
    return showHint(hint, 0);
}

ProgressHUD *showHint(const QString &hint, qreal yOffset)
{
    platform::ui::Window *window = platform::ui::Window::keyWindow();
    if (!window)
        return nullptr;
    auto *hud = new ProgressHUD(window);
    hud->setMode(ProgressHUD::Mode::Text);
    hud->setText(hint);
    hud->setMargin(kHintMargin);
    const bool shortScreen = qAbs(window->height() - kShortScreenHeight) < 1e-9;
    // The caller's offset is added to the base: with -20 the hint sits at 180 on a 568-point-high
    // window and at 130 on others.
    hud->setYOffset((shortScreen ? kHintOffsetOnShortScreen : kHintOffset) + yOffset);
    hud->setUserInteractionEnabled(false);
    hud->show(true);
    hud->hideAfterDelay(kHintSeconds);
    return hud;
}

ProgressHUD *show(const QString &text, const QString &icon, QWidget *view)
{
    QWidget *host = hostOr(view);
    if (!host)
        return nullptr;
    ProgressHUD *hud = ProgressHUD::showOn(host, text, true);
    hud->setCustomImage(platform::ui::Image::named(icon));
    hud->setMode(ProgressHUD::Mode::CustomView);
    hud->hideAfterDelay(kIconHintSeconds);
    return hud;
}

ProgressHUD *showError(const QString &text, QWidget *view)
{
    return show(text, QStringLiteral("error"), view);
}

ProgressHUD *showSuccess(const QString &text, QWidget *view)
{
    return show(text, QStringLiteral("success"), view);
}

// No delayed hide is set and nothing is remembered, so the caller needs the returned pointer to
// hide it.
ProgressHUD *showMessag(const QString &text, QWidget *view)
{
    QWidget *host = hostOr(view);
    if (!host)
        return nullptr;
    ProgressHUD *hud = ProgressHUD::showOn(host, text, true);
    hud->setBackgroundColor(QColor(0, 0, 0, 80));
    return hud;
}

} // namespace UIViewController_HUD
