/*
 * Builds alerts, tips and the empty-list line for a screen. Tagged alerts, immediate or delayed,
 * end in showTaggedAlert, which offers the screen as delegate; untagged ones pass no delegate. A
 * delayed alert waits in the scheduler as a map of title, message and tag, unpacked when its time
 * comes. UIView_QVLayer builds the empty-list line, and this code only moves it behind its
 * siblings.
 */
#include "widgets/UIViewController_ZRPOP.h"

#include <QPointer>

#include "platform/foundation/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "widgets/UIView_QVLayer.h"

using platform::ui::AlertView;
using platform::ui::ViewController;

namespace UIViewController_ZRPOP {

namespace {

const QString kConfirm = QStringLiteral("确定");

void showTaggedAlert(ViewController *screen, const QString &title, const QString &info, int tag)
{
    // The cast gives null for a null screen and for a controller that is no delegate; the alert is
    // then created without one.
    auto *delegate = dynamic_cast<platform::ui::AlertViewDelegate *>(screen);
    AlertView *alert = AlertView::create(title, info, delegate, kConfirm);
    alert->setTag(tag);
    alert->show();
}

} // namespace

void popAlertWithInfo(ViewController *screen, const QString &info)
{
    // An empty title, not a missing one: the alert keeps its title line as the screens expect.
    popAlertWithTitle(screen, QStringLiteral(""), info);
}

void popAlertWithTitle(ViewController *, const QString &title, const QString &info)
{
    // A null title is turned into an empty one here; the tagged overload passes its title on as it
    // came.
    AlertView::create(title.isNull() ? QStringLiteral("") : title, info, nullptr, kConfirm)->show();
}

void popAlertWithTitle(ViewController *screen, const QString &title, const QString &info, int tag)
{
    showTaggedAlert(screen, title, info, tag);
}

void popAlertDelayWithTitle(ViewController *screen, const QString &title, const QString &info, int tag)
{
    if (!screen)
        return;
    // The keys must match those showAlertViewDelayWithInfo reads, or the alert loses that part.
    const QVariantMap request = {
        {QStringLiteral("title"), title},
        {QStringLiteral("message"), info},
        {QStringLiteral("tag"), tag},
    };
    // Tied to the screen: its teardown cancels what it scheduled, and the pointer check covers a
    // screen whose teardown does not.
    QPointer<ViewController> guard(screen);
    platform::Scheduler::instance().after(screen, kAlertDelayMSecs, [guard, request] {
        if (guard)
            showAlertViewDelayWithInfo(guard, request);
    });
}

void showAlertViewDelayWithInfo(ViewController *screen, const QVariantMap &info)
{
    // A missing key is no error: it gives a null string, or 0 for the tag.
    showTaggedAlert(screen, info.value(QStringLiteral("title")).toString(),
                    info.value(QStringLiteral("message")).toString(),
                    info.value(QStringLiteral("tag")).toInt());
}

void popTipWithText(ViewController *screen, const QString &text)
{
    // isViewLoaded is asked first, so view() is not called on a screen whose view is not loaded.
    if (!screen || !screen->isViewLoaded() || !screen->view()->isInWindow())
        return;
    platform::ui::Window *window = platform::ui::Window::keyWindow();
    if (!window)
        return;
    auto *tip = new platform::ui::ProgressHUD(window);
    tip->setMode(platform::ui::ProgressHUD::Mode::Text);
    tip->setText(text);
    tip->show(true);
    // The tip belongs to the window and hides itself on the app's clock, so it never holds the screen.
    tip->hideAfterDelay(kTipMSecs / 1000.0);
}

void noneDataTipShow(ViewController *screen, bool show, const QString &message)
{
    noneDataTipShow(screen, show, message, kNoneDataTipDefaultY);
}

void noneDataTipShow(ViewController *screen, bool show, const QString &message, qreal oy)
{
    if (!screen)
        return;
    platform::ui::View *root = screen->view();
    // The result is null when the line was only removed, so just a newly added line is sent to the
    // back.
    if (platform::ui::Label *line = UIView_QVLayer::noneDataTipShow(root, show, message, oy))
        root->sendSubviewToBack(line);
}

} // namespace UIViewController_ZRPOP
