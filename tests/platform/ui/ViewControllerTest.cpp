#include <functional>
#include <memory>

#include <QPointer>

#include <gtest/gtest.h>

#include "ProbeController.h"
#include "ScreenScene.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"

using platform::ui::NavigationController;
using platform::ui::View;
using platform::ui::ViewController;
using platform::ui::Window;
using test::ProbeController;
using test::ScreenScene;

namespace {

struct ScreenChangeCase
{
    const char *name;
    std::function<void(ScreenScene &)> setup;
    std::function<void(ScreenScene &)> change;
    QStringList expected; // the whole log of the change, deletions included
};

void PrintTo(const ScreenChangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class ScreenChangeTest : public support::AppHomeFixture,
                         public ::testing::WithParamInterface<ScreenChangeCase>
{
};

void pushB(ScreenScene &s)
{
    s.nav->pushViewController(s.make(QStringLiteral("B")), false);
}
void presentP(ScreenScene &s)
{
    s.nav->presentViewController(s.make(QStringLiteral("P")), false);
}

} // namespace

// Every screen change runs the appearance steps of the screens involved in the phone's order, and a
// screen that leaves is deleted only by the event loop, after its did-disappear. A screen that kept its
// timers running, reloaded twice, or was deleted while its slide still ran would show here.
TEST_P(ScreenChangeTest, RunsAppearanceStepsInOrderAndDeletesLeaversAfterwards)
{
    ScreenScene scene;
    if (GetParam().setup)
        GetParam().setup(scene);
    scene.log.clear();

    GetParam().change(scene);
    EXPECT_FALSE(scene.log.join(QLatin1Char('|')).contains(QStringLiteral("deleted")))
        << "deleted before the event loop ran";
    support::pumpEvents();
    EXPECT_EQ(scene.log, GetParam().expected) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ScreenChangeTest,
    ::testing::Values(
        ScreenChangeCase{"push",
                         nullptr,
                         [](ScreenScene &s) { s.nav->pushViewController(s.make(QStringLiteral("B")), true); },
                         {"B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}},
        ScreenChangeCase{"pop",
                         pushB,
                         [](ScreenScene &s) { s.nav->popViewControllerAnimated(true); },
                         {"B willDisappear", "A willAppear", "B didDisappear", "A didAppear", "B deleted"}},
        ScreenChangeCase{
            "pop to root passes over the middle",
            [](ScreenScene &s) {
                pushB(s);
                s.nav->pushViewController(s.make(QStringLiteral("C")), false);
            },
            [](ScreenScene &s) { s.nav->popToRootViewControllerAnimated(true); },
            {"C willDisappear", "A willAppear", "C didDisappear", "A didAppear", "B deleted", "C deleted"}},
        ScreenChangeCase{
            "replace the stack",
            pushB,
            [](ScreenScene &s) {
                s.nav->setViewControllers({s.at(QStringLiteral("A")), s.make(QStringLiteral("C"))}, true);
            },
            {"C load", "B willDisappear", "C willAppear", "B didDisappear", "C didAppear", "B deleted"}},
        ScreenChangeCase{"present",
                         nullptr,
                         presentP,
                         {"P load", "A willDisappear", "P willAppear", "P didAppear", "A didDisappear"}},
        ScreenChangeCase{
            "dismiss by the presented screen",
            presentP,
            [](ScreenScene &s) { s.at(QStringLiteral("P"))->dismissViewControllerAnimated(true); },
            {"P willDisappear", "A willAppear", "A didAppear", "P didDisappear", "P deleted"}},
        ScreenChangeCase{
            "dismiss by a screen of the presenting stack",
            presentP,
            [](ScreenScene &s) { s.at(QStringLiteral("A"))->dismissViewControllerAnimated(true); },
            {"P willDisappear", "A willAppear", "A didAppear", "P didDisappear", "P deleted"}},
        ScreenChangeCase{
            "present over a presented screen",
            presentP,
            [](ScreenScene &s) {
                s.at(QStringLiteral("P"))->presentViewController(s.make(QStringLiteral("Q")), true);
            },
            {"Q load", "P willDisappear", "Q willAppear", "Q didAppear", "P didDisappear"}},
        ScreenChangeCase{
            "dismiss a chain from the bottom",
            [](ScreenScene &s) {
                presentP(s);
                s.at(QStringLiteral("P"))->presentViewController(s.make(QStringLiteral("Q")), false);
            },
            [](ScreenScene &s) { s.nav->dismissViewControllerAnimated(true); },
            {"Q willDisappear", "A willAppear", "A didAppear", "Q didDisappear", "P deleted", "Q deleted"}},
        ScreenChangeCase{"present a navigation stack",
                         nullptr,
                         [](ScreenScene &s) {
                             s.nav->presentViewController(
                                 new NavigationController(s.make(QStringLiteral("C"))), true);
                         },
                         {"C load", "A willDisappear", "C willAppear", "C didAppear", "A didDisappear"}},
        ScreenChangeCase{
            "replace the window's root",
            nullptr,
            [](ScreenScene &s) { s.window->setRootViewController(s.make(QStringLiteral("R"))); },
            {"R load", "A willDisappear", "R willAppear", "A didDisappear", "R didAppear", "A deleted"}}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

class ViewControllerTest : public support::AppHomeFixture
{
};

// The view is made on first use, once; it belongs to the controller, so taking it out of a superview
// keeps it, and deleting the controller takes it along from wherever it sits.
TEST_F(ViewControllerTest, LoadsItsViewOnceAndOwnsIt)
{
    QStringList log;
    auto controller = std::make_unique<ProbeController>(QStringLiteral("A"), &log);
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_TRUE(log.isEmpty());

    View *view = controller->view();
    EXPECT_TRUE(controller->isViewLoaded());
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(log, QStringList{"A load"});

    View super(QRectF(0, 0, 375, 667));
    super.addSubview(view);
    QPointer<View> watched = view;
    view->removeFromSuperview();
    support::pumpEvents();
    ASSERT_TRUE(watched) << "a controller's view was deleted when taken out of its superview";
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(log, QStringList{"A load"});

    super.addSubview(view);
    controller.reset();
    EXPECT_FALSE(watched);
    EXPECT_TRUE(super.subviews().isEmpty());
}

// A controller may make its own view; viewDidLoad then sees that view, and no default view is made.
TEST_F(ViewControllerTest, UsesTheViewItsLoadViewMakes)
{
    class LabelScreen : public ViewController
    {
    public:
        void loadView() override { setView(new platform::ui::Label(QRectF(0, 0, 100, 30))); }
        void viewDidLoad() override { seen = view(); }
        View *seen = nullptr;
    };
    LabelScreen screen;
    View *view = screen.view();
    EXPECT_NE(qobject_cast<platform::ui::Label *>(view), nullptr);
    EXPECT_EQ(screen.seen, view);
}

// Presenting from a screen that is already presented stacks the new one on top, each owning the next;
// the links let any screen inside reach its presenter, and only the top screen stays in the window.
TEST_F(ViewControllerTest, PresentsOverAPresentedScreen)
{
    ScreenScene scene;
    ViewController *a = scene.at(QStringLiteral("A"));
    ProbeController *p = scene.make(QStringLiteral("P"));
    ProbeController *q = scene.make(QStringLiteral("Q"));
    a->presentViewController(p, true);
    p->presentViewController(q, true);

    EXPECT_EQ(p->presentingViewController(), scene.nav);
    EXPECT_EQ(q->presentingViewController(), p);
    EXPECT_EQ(scene.nav->presentedViewController(), p);
    EXPECT_EQ(a->presentedViewController(), p);
    EXPECT_EQ(p->presentedViewController(), q);
    EXPECT_EQ(p->parent(), scene.nav);
    EXPECT_EQ(q->parent(), p);
    EXPECT_EQ(scene.nav->visibleViewController(), q);
    EXPECT_EQ(q->view()->parentWidget(), scene.window.get());
    EXPECT_EQ(q->view()->frame(), scene.window->bounds());
    EXPECT_EQ(p->view()->parentWidget(), nullptr);
    EXPECT_EQ(scene.nav->view()->parentWidget(), nullptr);

    // Asking the bottom screen to present again while both are up goes over the top one.
    ProbeController *r = scene.make(QStringLiteral("R"));
    a->presentViewController(r, false);
    EXPECT_EQ(r->presentingViewController(), q);

    // One dismissal from the bottom brings the stack back and takes the whole chain away.
    QPointer<ViewController> gone = p;
    scene.nav->dismissViewControllerAnimated(false);
    EXPECT_EQ(scene.nav->presentedViewController(), nullptr);
    EXPECT_EQ(scene.nav->view()->parentWidget(), scene.window.get());
    EXPECT_TRUE(scene.nav->view()->isVisible());
    support::pumpEvents();
    EXPECT_FALSE(gone);
    EXPECT_FALSE(scene.probes.value(QStringLiteral("R")));
}

// A screen shown inside another without containment (as tab contents are) presents from the window's
// root, so the presenter's view leaving and coming back never tears it out of its container.
TEST_F(ViewControllerTest, UncontainedScreenPresentsFromTheWindowRoot)
{
    ScreenScene scene;
    QStringList log;
    auto tab = std::make_unique<ProbeController>(QStringLiteral("T"), &log);
    View *content = scene.at(QStringLiteral("A"))->view();
    content->addSubview(tab->view());

    ProbeController *p = scene.make(QStringLiteral("P"));
    tab->presentViewController(p, false);
    EXPECT_EQ(p->presentingViewController(), scene.nav);
    EXPECT_EQ(tab->presentedViewController(), p);

    tab->dismissViewControllerAnimated(false);
    EXPECT_EQ(tab->view()->parentWidget(), content);
    EXPECT_EQ(scene.nav->presentedViewController(), nullptr);
}

// A contained child follows its parent's appearance while its view sits in the parent's view; taken
// out, it disappears first and is deleted later. Its navigation controller is found through the parent.
TEST_F(ViewControllerTest, ChildFollowsItsParent)
{
    ScreenScene scene;
    ViewController *a = scene.at(QStringLiteral("A"));
    ProbeController *k = scene.make(QStringLiteral("K"));
    a->view()->addSubview(k->view());
    scene.log.clear();

    a->addChildViewController(k);
    EXPECT_EQ(scene.log, (QStringList{"K willAppear", "K didAppear"}));
    EXPECT_EQ(k->parentViewController(), a);
    EXPECT_EQ(k->navigationController(), scene.nav);
    EXPECT_EQ(a->childViewControllers(), QList<ViewController *>{k});

    scene.log.clear();
    scene.nav->pushViewController(scene.make(QStringLiteral("B")), false);
    EXPECT_EQ(scene.log, (QStringList{"B load", "A willDisappear", "K willDisappear", "B willAppear",
                                      "A didDisappear", "K didDisappear", "B didAppear"}));

    scene.nav->popViewControllerAnimated(false);
    support::pumpEvents();
    scene.log.clear();
    k->removeFromParentViewController();
    EXPECT_TRUE(a->childViewControllers().isEmpty());
    EXPECT_EQ(k->parentViewController(), nullptr);
    support::pumpEvents();
    EXPECT_EQ(scene.log, (QStringList{"K willDisappear", "K didDisappear", "K deleted"}));
}

// With animations on, a popped screen stays alive while it slides out and is deleted only after its
// did-disappear; an early deletion would crash the slide or lose the screen's last step.
TEST_F(ViewControllerTest, PoppedScreenLivesUntilItsSlideEnds)
{
    ScreenScene scene;
    scene.nav->pushViewController(scene.make(QStringLiteral("B")), false);
    QPointer<ViewController> b = scene.at(QStringLiteral("B"));
    scene.log.clear();

    platform::ui::Animation::setEnabled(true);
    scene.nav->popViewControllerAnimated(true);
    EXPECT_EQ(scene.nav->viewControllers(), QList<ViewController *>{scene.at(QStringLiteral("A"))});
    support::pumpEvents();
    EXPECT_TRUE(b);
    EXPECT_EQ(scene.log, (QStringList{"B willDisappear", "A willAppear"}));
    QINDRA_PUMP_UNTIL(!b);
    platform::ui::Animation::setEnabled(false);
    EXPECT_EQ(scene.log,
              (QStringList{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear", "B deleted"}));
}

// A change asked for while a slide runs finishes the running one first, so the stack and the steps
// never interleave.
TEST_F(ViewControllerTest, ChangeDuringASlideFinishesTheSlideFirst)
{
    ScreenScene scene;
    platform::ui::Animation::setEnabled(true);
    scene.nav->pushViewController(scene.make(QStringLiteral("B")), true);
    scene.nav->pushViewController(scene.make(QStringLiteral("C")), true);
    platform::ui::Animation::setEnabled(false);
    EXPECT_EQ(scene.log.mid(scene.log.indexOf("B load")),
              (QStringList{"B load", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear",
                           "C load", "B willDisappear", "C willAppear"}));
    EXPECT_EQ(scene.nav->topViewController(), scene.at(QStringLiteral("C")));
    QINDRA_PUMP_UNTIL(scene.log.contains("C didAppear"));
}

// Popping at the root, or to a screen outside the stack, changes nothing.
TEST_F(ViewControllerTest, PopsThatCannotHappenChangeNothing)
{
    ScreenScene scene;
    scene.log.clear();
    EXPECT_EQ(scene.nav->popViewControllerAnimated(true), nullptr);
    {
        support::ExpectWarning warning(QStringLiteral("not in the stack"));
        QStringList other;
        ProbeController stranger(QStringLiteral("S"), &other);
        EXPECT_TRUE(scene.nav->popToViewController(&stranger, true).isEmpty());
        EXPECT_EQ(warning.count(), 1);
    }
    support::pumpEvents();
    EXPECT_TRUE(scene.log.isEmpty());
    EXPECT_EQ(scene.nav->viewControllers().size(), 1);
}
