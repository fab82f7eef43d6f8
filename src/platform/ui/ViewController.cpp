/*
 * Gives a screen its life cycle: a view made on first use, appearance steps passed down to
 * contained screens, and modal presentation over a window. QObject parentage decides who deletes
 * whom, while m_parent, m_presenting and m_window tell where a screen is shown. Appearance runs as
 * a begin and end pair, with the children that got the begin kept in m_forwarded for the end.
 * Presenting and dismissing find the controller that acts for the caller, settle its running
 * transition, place the views, and leave the end steps to the transition's finish callback.
 */
#include "platform/ui/ViewController.h"

#include <utility>

#include <QVariant>
#include <QtGlobal>

#include "platform/ui/Animation.h"
#include "platform/ui/FocusHandOff.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
// Dynamic property that setView() puts on a view and ownerOfView() reads back, so a bare QWidget
// can lead to its controller.
const char *const kOwnerProperty = "platform_ui_view_controller";
// Bounds the climb in presentationAnchor(), so views that hold each other's screens in a circle
// cannot keep it going.
constexpr int kMaxViewOwnerDepth = 16;

// Disappearing counts as off screen. A begin in the direction already under way is therefore
// ignored, while one that turns a running transition round goes through.
bool isStateOnScreen(ViewController::AppearanceState state)
{
    return state == ViewController::AppearanceState::Appearing ||
           state == ViewController::AppearanceState::Appeared;
}
} // namespace

ViewController::ViewController(QObject *parent) : QObject(parent) {}

ViewController::~ViewController()
{
    // Contained and presented controllers go first, while this one is still whole: their views sit
    // inside this one's view, and their teardown may still ask for their container.
    const QList<ViewController *> owned = findChildren<ViewController *>(Qt::FindDirectChildrenOnly);
    for (ViewController *child : owned)
        delete child;
    // The view belongs to this controller even while a superview holds it as a widget child.
    if (m_view)
        delete m_view.data();
}

View *ViewController::view()
{
    // While loadView() runs, m_loadingView makes a nested view() return what is set so far,
    // possibly null, instead of loading again.
    if (!m_view && !m_loadingView) {
        m_loadingView = true;
        loadView();
        // An override of loadView() that set no view gets the plain white one, so viewDidLoad()
        // finds a view.
        if (!m_view)
            ViewController::loadView();
        m_loadingView = false;
        viewDidLoad();
    }
    return m_view;
}

bool ViewController::isViewLoaded() const
{
    return m_view != nullptr;
}
View *ViewController::viewIfLoaded() const
{
    // Unlike view(), asking here does not load anything; the answer is null before the first load.
    return m_view;
}
void ViewController::loadViewIfNeeded()
{
    view();
}

void ViewController::loadView()
{
    const QSizeF size = Window::keyScreenSize();
    // Parentless on purpose: the controller owns its view and deletes it (see the destructor).
    auto *view = new View(QRectF(QPointF(0, 0), size));
    view->setBackgroundColor(Qt::white);
    setView(view);
}

void ViewController::setView(View *view)
{
    if (m_view == view)
        return;
    // The old view goes later, not at once, since the change may come from one of its own event
    // handlers. Setting null leaves the controller without a view, and the next view() loads again
    // and repeats viewDidLoad().
    if (m_view)
        m_view->deleteLater();
    m_view = view;
    if (view) {
        // Without this mark, removeFromSuperview() would delete a view that the controller still
        // owns.
        view->setOwnedOutsideTree(true);
        view->setProperty(kOwnerProperty, QVariant::fromValue<QObject *>(this));
    }
}

void ViewController::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    Q_EMIT titleChanged(title);
}

NavigationController *ViewController::navigationController() const
{
    // Starts at the parent, so a navigation controller does not answer itself. The walk follows
    // containment and not QObject parentage, so a presented screen does not find its presenter's
    // navigation controller.
    for (ViewController *up = m_parent; up; up = up->m_parent)
        if (auto *navigation = qobject_cast<NavigationController *>(up))
            return navigation;
    return nullptr;
}

ViewController *ViewController::parentViewController() const
{
    return m_parent;
}

QList<ViewController *> ViewController::childViewControllers() const
{
    QList<ViewController *> children;
    for (const QPointer<ViewController> &child : m_children)
        if (child)
            children << child;
    return children;
}

void ViewController::adoptChild(ViewController *child, int index)
{
    // The old container has to forget the child before m_parent is overwritten, or both would list
    // it.
    if (child->m_parent && child->m_parent != this)
        child->m_parent->releaseChild(child);
    // A child already here is taken out first, so index counts the list without it: with A, B, C,
    // adopting A at 2 leaves B, C, inserts at 2 and gives B, C, A. A negative or too large index
    // appends.
    m_children.removeAll(child);
    if (index < 0 || index > m_children.size())
        m_children.append(child);
    else
        m_children.insert(index, child);
    child->setParent(this);
    child->m_parent = this;
}

void ViewController::releaseChild(ViewController *child)
{
    m_children.removeAll(child);
    m_children.removeAll(nullptr);
    // A released child gets no end step from this container, even when the begin step came from
    // it.
    m_forwarded.removeAll(child);
}

void ViewController::cutParentLink(ViewController *child)
{
    if (child)
        child->m_parent = nullptr;
}

void ViewController::addChildViewController(ViewController *child)
{
    if (!child || child == this || child->m_parent == this)
        return;
    // Such a controller already belongs to a presenter or a window, and adopting it would give it
    // a second owner.
    if (child->m_presenting || child->m_window) {
        qWarning("ViewController::addChildViewController: the controller is presented or a window's root");
        return;
    }
    adoptChild(child);
    // On screen at once when its view already sits in this controller's view.
    const bool viewInside = m_view && child->m_view && m_view->isAncestorOf(child->m_view);
    if (!viewInside)
        return;
    if (m_appearance == AppearanceState::Appeared) {
        child->beginAppearanceTransition(true, false);
        child->endAppearanceTransition();
    } else if (m_appearance == AppearanceState::Appearing) {
        // The child joins the transition halfway: it gets its begin step now, and its place in
        // m_forwarded brings the end step together with this controller's.
        child->beginAppearanceTransition(true, m_appearanceAnimated);
        m_forwarded << child;
    }
}

void ViewController::removeFromParentViewController()
{
    if (m_parent)
        m_parent->removeChildViewController(this);
}

void ViewController::removeChildViewController(ViewController *child)
{
    // The disappearance steps run while the child is still linked, so its hooks can still reach
    // the parent and the navigation controller.
    if (isStateOnScreen(child->m_appearance)) {
        child->beginAppearanceTransition(false, false);
        child->endAppearanceTransition();
    }
    releaseChild(child);
    cutParentLink(child);
    child->deleteLater();
}

QList<ViewController *> ViewController::childrenForAppearanceForwarding() const
{
    QList<ViewController *> children;
    if (!m_view)
        return children;
    // Reads m_view directly so that a child whose view is not loaded is passed over rather than
    // made to load it.
    for (const QPointer<ViewController> &child : m_children)
        if (child && child->m_view && m_view->isAncestorOf(child->m_view))
            children << child;
    return children;
}

void ViewController::beginAppearanceTransition(bool isAppearing, bool animated)
{
    if (isAppearing) {
        if (isStateOnScreen(m_appearance))
            return;
        m_appearance = AppearanceState::Appearing;
    } else {
        if (!isStateOnScreen(m_appearance))
            return;
        m_appearance = AppearanceState::Disappearing;
    }
    m_appearanceAnimated = animated;
    // A hook may delete this controller; the guard is checked before any member is touched again.
    QPointer<ViewController> self(this);
    if (isAppearing)
        viewWillAppear(animated);
    else
        viewWillDisappear(animated);
    if (!self)
        return;
    // Collected after the hook, so children whose views it put in place are included. One that
    // addChildViewController() already started there is collected again, and its second begin is
    // ignored.
    m_forwarded.clear();
    for (ViewController *child : childrenForAppearanceForwarding())
        m_forwarded << child;
    // Walks a copy, because a child's hook may add or release children and so change m_forwarded.
    const QList<QPointer<ViewController>> forwarded = m_forwarded;
    for (const QPointer<ViewController> &child : forwarded)
        if (child)
            child->beginAppearanceTransition(isAppearing, animated);
}

void ViewController::endAppearanceTransition()
{
    QPointer<ViewController> self(this);
    // The state changes before the hook, so the hook sees the final one. An end without a begin
    // matches neither branch and does nothing.
    if (m_appearance == AppearanceState::Appearing) {
        m_appearance = AppearanceState::Appeared;
        viewDidAppear(m_appearanceAnimated);
    } else if (m_appearance == AppearanceState::Disappearing) {
        m_appearance = AppearanceState::Disappeared;
        viewDidDisappear(m_appearanceAnimated);
    } else {
        return;
    }
    if (!self)
        return;
    // The list is emptied before the children run, so a transition begun from one of their hooks
    // fills a fresh one.
    const QList<QPointer<ViewController>> forwarded = std::exchange(m_forwarded, {});
    for (const QPointer<ViewController> &child : forwarded)
        if (child)
            child->endAppearanceTransition();
}

ViewController *ViewController::presentationRoot() const
{
    const ViewController *root = this;
    while (root->m_parent)
        root = root->m_parent;
    return const_cast<ViewController *>(root);
}

ViewController *ViewController::presentationAnchor() const
{
    // Up through the containers, then, for a screen shown inside another without containment (as tab
    // contents are), on through the screen whose view holds this one's view.
    ViewController *root = presentationRoot();
    // Stops at a controller that is presented, has a window, or has no view to climb from.
    for (int depth = 0; depth < kMaxViewOwnerDepth && !root->m_presenting && !root->m_window && root->m_view;
         ++depth) {
        QWidget *top = root->m_view->window();
        if (auto *window = qobject_cast<Window *>(top))
            return window->rootViewController() ? window->rootViewController() : root;
        ViewController *owner = ownerOfView(top);
        // An owner under the same root would bring the climb back to where it stands, so it ends
        // here.
        if (!owner || owner->presentationRoot() == root)
            break;
        root = owner->presentationRoot();
    }
    return root;
}

Window *ViewController::hostWindow() const
{
    ViewController *anchor = presentationAnchor();
    if (anchor->m_window)
        return anchor->m_window;
    // A presented screen without a window of its own to name takes its presenter's, and so on down
    // the chain of presenters.
    if (anchor->m_presenting)
        return anchor->m_presenting->hostWindow();
    if (anchor->m_view)
        return qobject_cast<Window *>(anchor->m_view->window());
    return nullptr;
}

ViewController *ViewController::ownerOfView(const QWidget *view)
{
    // A null widget, or one without the property, gives null.
    return view ? qobject_cast<ViewController *>(view->property(kOwnerProperty).value<QObject *>()) : nullptr;
}

Window *ViewController::window() const
{
    return hostWindow();
}

bool ViewController::isAncestorOf(const QObject *object) const
{
    // Starts at the parent, so an object is not its own ancestor. Presented screens count as well,
    // since their presenter is their QObject parent.
    for (const QObject *up = object ? object->parent() : nullptr; up; up = up->parent())
        if (up == this)
            return true;
    return false;
}

ViewController *ViewController::presentedViewController() const
{
    return presentationAnchor()->m_presented;
}

ViewController *ViewController::presentingViewController() const
{
    // Asks the outermost container, so a screen inside a presented navigation stack also finds the
    // presenter.
    return presentationRoot()->m_presenting;
}

void ViewController::detachView(QWidget *view)
{
    if (!view || !view->parentWidget())
        return;
    // Focus is handed over while the view still sits in its window. A widget without a parent is a
    // top-level window to Qt, so the view is hidden before it is cut loose.
    handFocusToWindow(view);
    view->hide();
    view->setParent(nullptr);
}

void ViewController::presentViewController(ViewController *controller, bool animated,
                                           std::function<void()> completion)
{
    // The last test refuses a controller that already owns this one, which would make the
    // ownership tree a circle.
    if (!controller || controller == this || controller->m_parent || controller->m_presenting ||
        controller->m_window || controller->isAncestorOf(this)) {
        qWarning("ViewController::presentViewController: the controller is already shown elsewhere");
        return;
    }
    ViewController *presenter = presentationAnchor();
    // A dismissal's finish callback clears m_presented, so the transition is settled before
    // m_presented is read, here and at each step up.
    presenter->m_presentation.finishNow();
    while (presenter->m_presented) {
        presenter = presenter->m_presented;
        presenter->m_presentation.finishNow();
    }

    controller->setParent(presenter);
    presenter->m_presented = controller;
    controller->m_presenting = presenter;
    Window *window = presenter->hostWindow();
    // Presented screens carry the window too, not just its root; hostWindow() then answers from
    // here directly.
    controller->m_window = window;
    // Decided once and captured below, so the finish callback sends end steps exactly when begin
    // steps were sent.
    const bool onScreen = window && window->isVisible() && isStateOnScreen(presenter->m_appearance);
    const bool slides = animated && onScreen && Animation::isEnabled();

    View *view = controller->view();
    if (window) {
        const QRectF bounds = window->bounds();
        view->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        // A sliding view starts one window height down: in a 320 by 480 window it goes from y 480
        // to y 0. Otherwise it is placed at its final frame at once.
        view->setFrame(slides ? bounds.translated(0, bounds.height()) : bounds);
        window->insertContentView(view);
    }
    if (onScreen) {
        presenter->beginAppearanceTransition(false, animated);
        controller->beginAppearanceTransition(true, animated);
    }
    QPointer<View> movingView = view;
    QPointer<Window> guardedWindow = window;
    QPointer<ViewController> presented = controller;
    presenter->m_presentation.start(
        slides, kPresentationSeconds,
        [movingView, guardedWindow] {
            if (movingView && guardedWindow)
                movingView->setFrame(guardedWindow->bounds());
        },
        [presenter, presented, onScreen, guardedWindow, completion = std::move(completion)] {
            // The screen that appears ends first, then the one that leaves; dismissal keeps the
            // same order.
            if (onScreen && presented)
                presented->endAppearanceTransition();
            if (onScreen)
                presenter->endAppearanceTransition();
            // A full-window screen hides its presenter; the presenter's view leaves the window until
            // dismissal.
            if (guardedWindow && presented && presenter->m_presented == presented)
                detachView(presenter->m_view);
            if (guardedWindow)
                guardedWindow->updateStatusBarAppearance();
            if (completion)
                completion();
        });
}

void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    ViewController *anchor = presentationAnchor();
    // Both the transition that shows this screen and the one over it are settled. If the first was
    // already dismissing this screen, its finish callback clears m_presenting, and nothing is left
    // to dismiss.
    if (anchor->m_presenting)
        anchor->m_presenting->m_presentation.finishNow();
    anchor->m_presentation.finishNow();
    ViewController *presenter = nullptr;
    if (anchor->m_presented)
        presenter = anchor;
    else if (anchor->m_presenting)
        presenter = anchor->m_presenting;
    if (!presenter) {
        if (completion)
            completion();
        return;
    }

    // When A presents B and B presents C, a call on A gathers B and C, a call on B gathers C, and
    // a call on C, which presents nothing, gathers C with B as presenter. Just the last one gets
    // disappearance steps.
    QList<QPointer<ViewController>> chain;
    for (ViewController *step = presenter->m_presented; step; step = step->m_presented) {
        step->m_presentation.finishNow();
        chain << step;
    }
    ViewController *top = chain.last();
    Window *window = presenter->hostWindow();
    const bool onScreen = isStateOnScreen(top->m_appearance);
    const bool slides = animated && onScreen && window && window->isVisible() && Animation::isEnabled();
    QPointer<View> topView = top->m_view;

    // The presenter's view left the window when the presentation finished. It is sized again, as
    // the window may have changed meanwhile, and put back before the top screen moves away.
    if (window && presenter->m_view) {
        presenter->m_view->setFrame(window->bounds());
        window->insertContentView(presenter->m_view, topView);
    }
    if (onScreen) {
        top->beginAppearanceTransition(false, animated);
        presenter->beginAppearanceTransition(true, animated);
    }
    QPointer<Window> guardedWindow = window;
    QPointer<ViewController> guardedTop = top;
    presenter->m_presentation.start(
        slides, kPresentationSeconds,
        [topView, guardedWindow] {
            if (topView && guardedWindow)
                topView->setFrame(guardedWindow->bounds().translated(0, guardedWindow->bounds().height()));
        },
        [presenter, chain, guardedTop, onScreen, guardedWindow, completion = std::move(completion)] {
            if (onScreen)
                presenter->endAppearanceTransition();
            if (onScreen && guardedTop)
                guardedTop->endAppearanceTransition();
            // The links are cleared before the completion runs, so it finds the presenter
            // presenting nothing.
            presenter->m_presented = nullptr;
            for (const QPointer<ViewController> &step : chain) {
                if (!step)
                    continue;
                step->m_presented = nullptr;
                step->m_presenting = nullptr;
                step->m_window = nullptr;
                detachView(step->m_view);
                step->deleteLater();
            }
            if (guardedWindow)
                guardedWindow->updateStatusBarAppearance();
            if (completion)
                completion();
        });
}

void ViewController::setPreferredStatusBarStyle(StatusBarStyle style)
{
    m_statusBarStyle = style;
    setNeedsStatusBarAppearanceUpdate();
}

void ViewController::setPrefersStatusBarHidden(bool hidden)
{
    m_statusBarHidden = hidden;
    setNeedsStatusBarAppearanceUpdate();
}

void ViewController::setNeedsStatusBarAppearanceUpdate()
{
    // Without a window the wish just stays in its field, to be read when a window asks.
    if (Window *host = hostWindow())
        host->updateStatusBarAppearance();
}

} // namespace platform::ui
