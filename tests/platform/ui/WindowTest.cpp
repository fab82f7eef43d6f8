#include <memory>

#include <QPointer>

#include <gtest/gtest.h>

#include "ProbeController.h"
#include "ScreenScene.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"

using platform::ui::NavigationController;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::Window;
using test::ProbeController;
using test::ScreenScene;
using Style = platform::ui::ViewController::StatusBarStyle;

class WindowTest : public support::AppHomeFixture
{
};

// The window made key last is the key window while it lives; the root appears only once the window
// shows, and only the top of a stack built before that appears.
TEST_F(WindowTest, KeyWindowAndFirstAppearance)
{
    QStringList log;
    auto first = std::make_unique<Window>();
    auto *nav = new NavigationController(new ProbeController(QStringLiteral("A"), &log));
    nav->pushViewController(new ProbeController(QStringLiteral("B"), &log), false);
    first->setRootViewController(nav);
    EXPECT_EQ(log, QStringList{"B load"});
    EXPECT_FALSE(first->isVisible());

    first->makeKeyAndVisible();
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isKeyWindow());
    EXPECT_EQ(Window::keyWindow(), first.get());
    EXPECT_EQ(log, (QStringList{"B load", "B willAppear", "B didAppear"}));

    {
        Window second;
        second.makeKeyAndVisible();
        EXPECT_EQ(Window::keyWindow(), &second);
        EXPECT_FALSE(first->isKeyWindow());
    }
    EXPECT_EQ(Window::keyWindow(), nullptr);
    first.reset();
    EXPECT_TRUE(log.contains("A deleted"));
    EXPECT_TRUE(log.contains("B deleted"));
}

// The window leaves its place on the desktop to the window manager: a geometry Qt counts as moved by
// the program becomes a user-specified position in the window's hints, which put the window at the
// screen's corner with its title bar above the top, out of reach. Would catch a window that takes its
// frame's origin as its place, when made, when given another size, or when shown.
TEST_F(WindowTest, LeavesItsPlaceToTheWindowManager)
{
    Window window;
    EXPECT_FALSE(window.testAttribute(Qt::WA_Moved)) << "placed when made";
    window.setScreenSize(QSizeF(320, 568));
    EXPECT_FALSE(window.testAttribute(Qt::WA_Moved)) << "placed when resized";
    window.makeKeyAndVisible();
    EXPECT_FALSE(window.testAttribute(Qt::WA_Moved)) << "placed when shown";
    EXPECT_EQ(window.bounds(), QRectF(0, 0, 320, 568));
}

// Records the screen size a screen finds when its view loads and the width its view has then.
class SizeProbeController : public ViewController
{
public:
    void viewDidLoad() override
    {
        screenSize = Window::keyScreenSize();
        loadedWidth = view()->bounds().width();
    }
    QSizeF screenSize;
    qreal loadedWidth = 0;
};

// A window given its root before it is made key (as the app starts) loads the screens at its own size,
// not at the default phone size or another window's: screens lay out their views as they load, so a
// small phone would otherwise get screens built 375 points wide and cut at the right.
TEST_F(WindowTest, RootLoadsAtTheWindowsSizeBeforeItIsKey)
{
    Window other;
    other.makeKeyAndVisible();
    for (const QSizeF size : {QSizeF(320, 568), QSizeF(414, 736)}) {
        auto window = std::make_unique<Window>(size);
        auto *probe = new SizeProbeController;
        window->setRootViewController(new NavigationController(probe));
        EXPECT_EQ(probe->screenSize, size);
        EXPECT_EQ(probe->loadedWidth, size.width());
        EXPECT_EQ(Window::keyScreenSize(), other.screenSize()) << "only while the root loads";
    }
}

class WindowSizeTest : public support::AppHomeFixture, public ::testing::WithParamInterface<QSizeF>
{
};

// The root's view covers the whole window under the status bar strip at every phone size, and a
// window made smaller takes its screens along.
TEST_P(WindowSizeTest, RootCoversTheWindowUnderTheStatusBar)
{
    ScreenScene scene;
    scene.window->setScreenSize(GetParam());
    const QRectF full(QPointF(0, 0), GetParam());
    EXPECT_EQ(scene.window->bounds(), full);
    EXPECT_EQ(scene.nav->view()->frame(), full);
    EXPECT_EQ(scene.at(QStringLiteral("A"))->view()->frame(), full);
    EXPECT_EQ(scene.window->statusBarView()->frame(), QRectF(0, 0, GetParam().width(), 20));
    // The strip lies above the screens.
    const QList<QWidget *> order = scene.window->subviews();
    EXPECT_GT(order.indexOf(scene.window->statusBarView()), order.indexOf(scene.nav->view()));

    scene.nav->pushViewController(new ProbeController(QStringLiteral("B"), nullptr), false);
    EXPECT_EQ(scene.nav->topViewController()->view()->frame(), full);
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSizeTest, ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)));

// The status bar follows the wishes of the screen on top: the stack's top, or the presented screen;
// after a dismissal it goes back. With controller-based appearance off, the window's own settings rule.
TEST_F(WindowTest, StatusBarFollowsTheScreenOnTop)
{
    ScreenScene scene;
    Window &window = *scene.window;
    EXPECT_EQ(window.statusBarStyle(), Style::Default);
    EXPECT_TRUE(window.statusBarView()->isVisible());

    ViewController *b = scene.make(QStringLiteral("B"));
    b->setPreferredStatusBarStyle(Style::LightContent);
    scene.nav->pushViewController(b, true);
    EXPECT_EQ(window.statusBarViewController(), b);
    EXPECT_EQ(window.statusBarStyle(), Style::LightContent);

    ViewController *p = scene.make(QStringLiteral("P"));
    p->setPrefersStatusBarHidden(true);
    scene.nav->presentViewController(p, true);
    EXPECT_TRUE(window.isStatusBarHidden());
    EXPECT_FALSE(window.statusBarView()->isVisible());

    p->setPrefersStatusBarHidden(false);
    EXPECT_TRUE(window.statusBarView()->isVisible());
    p->setPrefersStatusBarHidden(true);
    p->dismissViewControllerAnimated(true);
    EXPECT_FALSE(window.isStatusBarHidden());
    EXPECT_EQ(window.statusBarStyle(), Style::LightContent);

    scene.nav->popViewControllerAnimated(true);
    EXPECT_EQ(window.statusBarStyle(), Style::Default);

    window.setViewControllerBasedStatusBarAppearance(false);
    window.setStatusBarStyle(Style::LightContent);
    window.setStatusBarHidden(true);
    EXPECT_EQ(window.statusBarStyle(), Style::LightContent);
    EXPECT_FALSE(window.statusBarView()->isVisible());
}

// Overlays (alerts, notices) stay above screens presented after them, and above the status bar.
TEST_F(WindowTest, OverlaysStayAboveLaterScreens)
{
    ScreenScene scene;
    auto *overlay = new View(scene.window->bounds());
    scene.window->addOverlay(overlay);
    ViewController *p = scene.make(QStringLiteral("P"));
    scene.nav->presentViewController(p, false);

    const QList<QWidget *> order = scene.window->subviews();
    EXPECT_EQ(order.last(), overlay);
    EXPECT_LT(order.indexOf(p->view()), order.indexOf(scene.window->statusBarView()));
    EXPECT_EQ(scene.window->overlays(), QList<QWidget *>{overlay});

    overlay->removeFromSuperview();
    support::pumpEvents();
    EXPECT_TRUE(scene.window->overlays().isEmpty());
}
