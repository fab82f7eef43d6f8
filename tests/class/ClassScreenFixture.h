/*
 * Shared ground for the class screen tests: SetUp brings up the simulated server, app wiring,
 * service doubles and screen registry, and TearDown takes the test's own pieces down before the
 * server fixture. A test normally calls signIn() first, so the stored session and class index
 * exist before its screen is built, then show() to put that screen in a window.
 */
#pragma once

#include <memory>

#include <QDir>

#include <gtest/gtest.h>

#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

// Stays outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
inline void initClassTestResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace class_test {

// A phone-sized window whose navigation holds the screen under test, against the simulated server,
// signed in as a seed identity. Pictures are not fetched.
class ClassScreenFixture : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        initClassTestResources();
        QVAppWiring::install();
        services = std::make_unique<support::ServiceDoubles>();
        // The completion callback is never called. The returned function is an empty lambda
        // because invoking an empty std::function would throw.
        platform::ui::ImageView::setUrlLoader(
            [](const QUrl &, std::function<void(const QImage &)>) { return std::function<void()>([] {}); });
        QVScreenRegistryFiller::registerPageScreens();
        QDir().mkpath(CustomViewController::cacheFolderPath());
    }
    void TearDown() override
    {
        // The window goes first, and its leftover events are pumped while the service doubles
        // still exist.
        window.reset();
        support::pumpEvents();
        services.reset();
        platform::ui::ImageView::setUrlLoader({});
        SimServerFixture::TearDown();
    }

    // Signs `account` in as its identity of `userType` at school 101 and stores the session.
    void signIn(const QString &account, int userType, int classIndex = 0)
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        // A fatal failure returns from signIn() only, leaving the class index unwritten; the
        // calling test continues.
        ASSERT_NO_FATAL_FAILURE(actAs(account, userType, 101));
        defaults.setInteger(classIndex, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    }

    void show(platform::ui::ViewController *screen, const QSizeF &size = QSizeF(375, 667))
    {
        // A second call destroys the previous window, so navigation is replaced along with it.
        window = std::make_unique<platform::ui::Window>(size);
        navigation = new platform::ui::NavigationController(screen);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        support::pumpEvents();
    }
    platform::ui::ViewController *topScreen() const { return navigation->topViewController(); }
    // Counts from the log so far, so tests compare against an earlier count, as in loads + 1. The
    // path may be a route pattern ending in :id.
    int requestCount(const QString &method, const QString &path)
    {
        return int(sim().requests(method, path).size());
    }
    static QString noticeText()
    {
        platform::ui::StatusBarNotice *notice = platform::ui::StatusBarNotice::current();
        return notice ? notice->text() : QString();
    }

    std::unique_ptr<support::ServiceDoubles> services;
    std::unique_ptr<platform::ui::Window> window;
    platform::ui::NavigationController *navigation = nullptr; // owned by the window
};

} // namespace class_test
