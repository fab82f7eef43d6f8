#pragma once

#include <memory>

#include <QCoreApplication>
#include <QList>
#include <QPair>

#include "platform/ui/AlertView.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "widgets/ZRMyViewController.h"

namespace test {

// A screen on the app's base screen that hears its tagged alerts.
class AnsweringScreen : public ZRMyViewController
{
public:
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override
    {
        answers << qMakePair(alertView->tag(), buttonIndex);
    }
    QList<QPair<int, int>> answers; // (tag, button index)
};

// Each test gets its own app home and manual clock, and a shown key window whose root is an
// AnsweringScreen. Deferred deletions run before the window goes.
class PopupFixture : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        window = std::make_unique<platform::ui::Window>();
        screen = new AnsweringScreen;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Alerts left up by a test go with their window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        AppHomeFixture::TearDown();
    }

    static void flushDeletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static platform::ui::AlertView *shownAlert()
    {
        const QList<platform::ui::AlertView *> shown = platform::ui::AlertView::visibleAlerts();
        return shown.isEmpty() ? nullptr : shown.first();
    }

    std::unique_ptr<platform::ui::Window> window;
    AnsweringScreen *screen = nullptr;
};

} // namespace test
