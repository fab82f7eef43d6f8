/*
 * Manages a stack of screens whose order is the controller's child list. Pushing, popping and
 * replacing first finish a running slide, then edit that list, and then, if the view is loaded,
 * let transition() swap the top views under the bar and run the appearance steps. Controllers that
 * left are disposed of only when the transition ends. Before the view is loaded only the list
 * changes, and loadView() later installs whichever screen is on top.
 */
#include "platform/ui/NavigationController.h"

#include <QSet>
#include <QtGlobal>

#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "platform/ui/TappableView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
bool isOnScreen(ViewController::AppearanceState state)
{
    return state == ViewController::AppearanceState::Appearing ||
           state == ViewController::AppearanceState::Appeared;
}
} // namespace

NavigationController::NavigationController(ViewController *rootViewController, QObject *parent)
    : ViewController(parent)
{
    if (rootViewController)
        pushViewController(rootViewController, false);
}

NavigationController::~NavigationController() = default;

// Refuses null, this controller itself, one that already has a parent or a presenter, an ancestor,
// which would close a loop, and the root of a window. A controller already in this stack fails
// too, since it has a parent.
bool NavigationController::canTakeIn(ViewController *controller) const
{
    if (!controller || controller == this || controller->parentViewController() ||
        controller->presentingViewController() ||
        controller->isAncestorOf(const_cast<NavigationController *>(this)))
        return false;
    Window *window = controller->window();
    return !(window && window->rootViewController() == controller);
}

ViewController *NavigationController::topViewController() const
{
    const QList<ViewController *> stack = viewControllers();
    return stack.isEmpty() ? nullptr : stack.last();
}

ViewController *NavigationController::visibleViewController() const
{
    ViewController *visible = presentedViewController();
    if (!visible)
        return topViewController();
    // A presented screen may present another, so the chain is followed to its end.
    while (ViewController *above = visible->presentedViewController())
        visible = above;
    return visible;
}

void NavigationController::addChildViewController(ViewController *child)
{
    pushViewController(child, false);
}

void NavigationController::pushViewController(ViewController *controller, bool animated)
{
    // Tested before finishNow(), so a refused push leaves a running slide alone.
    if (!canTakeIn(controller)) {
        qWarning(
            "NavigationController::pushViewController: the controller is missing or already shown elsewhere");
        return;
    }
    m_transition.finishNow();
    // Read before adoptChild(), after which the new controller is itself the top.
    ViewController *from = topViewController();
    adoptChild(controller);
    connect(controller, &ViewController::titleChanged, this, &NavigationController::updateBar,
            Qt::UniqueConnection);
    if (!isViewLoaded())
        return;
    transition(from, controller, Direction::Forward, animated, {});
}

ViewController *NavigationController::popViewControllerAnimated(bool animated)
{
    m_transition.finishNow();
    const QList<ViewController *> stack = viewControllers();
    if (stack.size() < 2)
        return nullptr;
    // With [A, B, C] this pops to B, so the result holds just C.
    const QList<ViewController *> popped = popToViewController(stack.at(stack.size() - 2), animated);
    return popped.isEmpty() ? nullptr : popped.last();
}

QList<ViewController *> NavigationController::popToRootViewControllerAnimated(bool animated)
{
    m_transition.finishNow();
    const QList<ViewController *> stack = viewControllers();
    if (stack.isEmpty())
        return {};
    return popToViewController(stack.first(), animated);
}

QList<ViewController *> NavigationController::popToViewController(ViewController *controller, bool animated)
{
    m_transition.finishNow();
    const QList<ViewController *> stack = viewControllers();
    const qsizetype index = stack.indexOf(controller);
    if (index < 0) {
        qWarning("NavigationController::popToViewController: the controller is not in the stack");
        return {};
    }
    // With [A, B, C, D] and B as the target this is [C, D]; it is empty when the target is already
    // the top.
    const QList<ViewController *> popped = stack.mid(index + 1);
    if (popped.isEmpty())
        return {};
    // Guarded pointers, because a controller may be deleted elsewhere before the slide ends and
    // disposeOf() runs.
    QList<QPointer<ViewController>> leaving;
    for (ViewController *gone : popped) {
        releaseChild(gone);
        leaving << gone;
    }
    if (!isViewLoaded()) {
        // There is nothing to slide, so the controllers are dropped at once; deleteLater() keeps
        // the returned pointers usable until control is back in the event loop.
        for (ViewController *gone : popped) {
            cutParentLink(gone);
            gone->deleteLater();
        }
        return popped;
    }
    // The copy taken before the release still ends with the old top. Only that one and the target
    // get appearance steps here; those between are just disposed of.
    transition(stack.last(), controller, Direction::Back, animated, leaving);
    return popped;
}

void NavigationController::setViewControllers(const QList<ViewController *> &controllers, bool animated)
{
    m_transition.finishNow();
    const QList<ViewController *> old = viewControllers();
    QSet<ViewController *> seen;
    // The whole list is checked before anything changes, so a refused call leaves the stack as it
    // was. Controllers already in the stack skip canTakeIn(), which would reject them for having a
    // parent.
    for (ViewController *controller : controllers) {
        if (!controller || seen.contains(controller) ||
            (!old.contains(controller) && !canTakeIn(controller))) {
            qWarning("NavigationController::setViewControllers: a controller is missing, repeated or shown "
                     "elsewhere");
            return;
        }
        seen.insert(controller);
    }
    ViewController *oldTop = old.isEmpty() ? nullptr : old.last();
    ViewController *newTop = controllers.isEmpty() ? nullptr : controllers.last();
    QList<QPointer<ViewController>> leaving;
    for (ViewController *controller : old) {
        if (!seen.contains(controller)) {
            releaseChild(controller);
            leaving << controller;
        }
    }
    for (qsizetype i = 0; i < controllers.size(); ++i) {
        // Kept controllers pass through here as well, each with its index, so that the children
        // end up in the order of the list. The unique connection below keeps them from being
        // connected twice.
        adoptChild(controllers.at(i), int(i));
        connect(controllers.at(i), &ViewController::titleChanged, this, &NavigationController::updateBar,
                Qt::UniqueConnection);
    }
    // With the same top the visible screen does not change, so whatever left lay beneath it and
    // needs no slide.
    if (!isViewLoaded() || newTop == oldTop) {
        disposeOf(leaving);
        updateBar();
        return;
    }
    // Going to a screen that was already in the stack looks like a pop: [A, B, C] to [A, B] slides
    // back, while [A, B] to [A, D] slides forward.
    transition(oldTop, newTop, old.contains(newTop) ? Direction::Back : Direction::Forward, animated,
               leaving);
}

void NavigationController::disposeOf(const QList<QPointer<ViewController>> &leaving)
{
    for (const QPointer<ViewController> &gone : leaving) {
        if (!gone)
            continue;
        detachView(gone->viewIfLoaded());
        cutParentLink(gone);
        gone->deleteLater();
    }
}

// A child in the stack goes through setViewControllers(), so that the next screen and the bar are
// brought up to date and the child is deleted later, like a popped one.
void NavigationController::removeChildViewController(ViewController *child)
{
    QList<ViewController *> stack = viewControllers();
    if (!stack.contains(child)) {
        ViewController::removeChildViewController(child);
        return;
    }
    stack.removeAll(child);
    setViewControllers(stack, false);
}

QList<ViewController *> NavigationController::childrenForAppearanceForwarding() const
{
    // While screens slide, the slide itself drives the two screens involved.
    ViewController *top = topViewController();
    if (m_inTransition || !top || !top->isViewLoaded())
        return {};
    return {top};
}

void NavigationController::transition(ViewController *from, ViewController *to, Direction direction,
                                      bool animated, const QList<QPointer<ViewController>> &leaving)
{
    View *container = view();
    const bool onScreen = isOnScreen(appearanceState());
    // A slide needs both screens and a visible container; otherwise the same steps run with the
    // views placed directly.
    const bool slides =
        animated && onScreen && from && to && container->isVisible() && Animation::isEnabled();
    const QRectF bounds = container->bounds();
    const qreal width = bounds.width();
    const bool forward = direction == Direction::Forward;

    View *toView = to ? to->view() : nullptr;
    View *fromView = from ? from->viewIfLoaded() : nullptr;
    if (toView) {
        toView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        // At a width of 320 a pushed screen starts at x = 320, just outside the right edge, and an
        // uncovered one at x = -96.
        toView->setFrame(slides ? bounds.translated(forward ? width : -width * 0.3, 0) : bounds);
        // Going back, the coming view lies beneath the leaving one, which slides off it. Going
        // forward it lies over the old view, directly under the bar.
        if (!forward && fromView && fromView->parentWidget() == container)
            container->insertSubviewBelowSubview(toView, fromView);
        else
            container->insertSubviewBelowSubview(toView, m_bar);
        toView->show();
    }
    // Set before the appearance steps, so that childrenForAppearanceForwarding() returns none and
    // the two screens do not get them twice.
    m_inTransition = true;
    if (onScreen) {
        if (from)
            from->beginAppearanceTransition(false, animated);
        if (to)
            to->beginAppearanceTransition(true, animated);
    }
    updateBar();

    // The callbacks may run after a view or controller is gone, so they hold guarded pointers and
    // test each one.
    QPointer<View> movingIn = toView;
    QPointer<View> movingOut = fromView;
    QPointer<ViewController> leavingTop = from;
    QPointer<ViewController> comingTop = to;
    m_transition.start(
        slides, kTransitionSeconds,
        [movingIn, movingOut, bounds, width, forward] {
            if (movingIn)
                movingIn->setFrame(bounds);
            // The outgoing view moves the other way: to x = -96 on a push and to x = 320 on a pop,
            // for a width of 320.
            if (movingOut)
                movingOut->setFrame(bounds.translated(forward ? -width * 0.3 : width, 0));
        },
        [this, movingOut, leavingTop, comingTop, onScreen, leaving] {
            m_inTransition = false;
            // The covered or departed screen leaves the widget tree; its controller still owns the view.
            if (movingOut)
                detachView(movingOut);
            // Uses the value from the start of the transition, so that each begin step gets its
            // end step even if this controller's own state has changed since.
            if (onScreen && leavingTop)
                leavingTop->endAppearanceTransition();
            if (onScreen && comingTop)
                comingTop->endAppearanceTransition();
            // Comes after the end steps, so a leaving controller has had its disappearance before
            // its parent link is cut and its deletion scheduled.
            disposeOf(leaving);
            if (Window *host = window())
                host->updateStatusBarAppearance();
        });
}

void NavigationController::loadView()
{
    ViewController::loadView();
    View *container = viewIfLoaded();
    const qreal width = container->width();

    // The bar must exist before installTopView(), which places the screen's view beneath it.
    m_bar = new View(QRectF(0, 0, width, kBarHeight));
    m_bar->setBackgroundColor(rgb(248, 248, 248));
    m_bar->setAutoresizingMask(View::FlexibleWidth);
    auto *hairline = new View(QRectF(0, kBarHeight - 1, width, 1));
    hairline->setBackgroundColor(rgb(204, 204, 204));
    hairline->setAutoresizingMask(View::FlexibleWidth);
    m_bar->addSubview(hairline);
    // Leaves 60 points free on both sides to keep the title centred and clear of the back arrow,
    // which ends at x = 48.
    m_barTitle = new Label(QRectF(60, 20, width - 120, 44));
    m_barTitle->setFont(Label::systemFont(17, true));
    m_barTitle->setTextAlignment(Qt::AlignHCenter);
    m_barTitle->setAutoresizingMask(View::FlexibleWidth);
    m_bar->addSubview(m_barTitle);
    m_backButton = new internal::TappableView(QStringLiteral("\u2039"));
    m_backButton->setFrame(QRectF(4, 20, 44, 44));
    m_backButton->setTitleFont(Label::systemFont(34));
    m_backButton->setTitleColor(Appearance::tintColor());
    m_backButton->setHighlightColor(Qt::transparent);
    connect(m_backButton, &internal::TappableView::tapped, this, [this] { popViewControllerAnimated(true); });
    m_bar->addSubview(m_backButton);
    container->addSubview(m_bar);
    // The bar may have been hidden before it existed; the stored flag is applied here.
    m_bar->setVisible(!m_barHidden);
    installTopView();
}

// Shows the screen that was pushed before the view was loaded. No appearance steps are run here,
// and an empty stack leaves just the bar.
void NavigationController::installTopView()
{
    ViewController *top = topViewController();
    if (!top)
        return;
    View *container = viewIfLoaded();
    View *topView = top->view();
    topView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    topView->setFrame(container->bounds());
    container->insertSubviewBelowSubview(topView, m_bar);
    topView->show();
    updateBar();
}

// Switches at once, whatever the second argument. The screens fill the whole container behind the
// bar, so their frames stay as they are.
void NavigationController::setNavigationBarHidden(bool hidden, bool)
{
    m_barHidden = hidden;
    if (m_bar)
        m_bar->setVisible(!hidden);
}

View *NavigationController::navigationBar() const
{
    return m_bar;
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    // Any controller in the stack can trigger this by changing its title, so the title is read
    // from the top one and not from the sender.
    ViewController *top = topViewController();
    m_barTitle->setText(top ? top->title() : QString());
    m_backButton->setVisible(viewControllers().size() > 1);
}

} // namespace platform::ui
