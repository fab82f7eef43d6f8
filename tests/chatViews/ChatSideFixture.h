#pragma once

#include <memory>

#include <QCoreApplication>
#include <QPointer>

#include "platform/ui/AlertView.h"
#include "platform/ui/Finger.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"

// The chat's side screens in a shown phone window: a navigation controller over a plain root screen,
// onto which a test pushes the screen under test, and a finger to tap and press in the window.
namespace chatside {

class ScreenWindow
{
public:
    explicit ScreenWindow(const QSizeF &size = QSizeF(375, 667))
    {
        window = std::make_unique<platform::ui::Window>(size);
        root = new platform::ui::ViewController;
        navigation = new platform::ui::NavigationController(root);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        support::pumpEvents();
    }
    ~ScreenWindow()
    {
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void push(platform::ui::ViewController *screen)
    {
        pushWithoutEvents(screen);
        support::pumpEvents();
    }
    // The screen's first state, before queued answers (a location service's) arrive.
    void pushWithoutEvents(platform::ui::ViewController *screen)
    {
        navigation->pushViewController(screen, false);
        screen->loadViewIfNeeded();
    }
    bool isShowing(const platform::ui::ViewController *screen) const
    {
        return navigation->topViewController() == screen;
    }
    void tap(QWidget *widget)
    {
        support::pumpEvents();
        tapWithoutEvents(widget);
        support::pumpEvents();
    }
    void tapWithoutEvents(QWidget *widget)
    {
        testing_ui::Finger finger(window.get());
        finger.tap(widget->mapTo(window.get(), QRectF(widget->rect()).center()));
    }
    void tapAt(QWidget *widget, const QPointF &point)
    {
        testing_ui::Finger finger(window.get());
        finger.tap(widget->mapTo(window.get(), point));
        support::pumpEvents();
    }

    std::unique_ptr<platform::ui::Window> window;
    platform::ui::ViewController *root = nullptr;
    platform::ui::NavigationController *navigation = nullptr;
};

} // namespace chatside
