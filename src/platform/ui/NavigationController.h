#pragma once

#include <QList>
#include <QPointer>

#include "platform/ui/PendingTransition.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class Label;

namespace internal {
class TappableView;
}

// A stack of screens: the top one fills the controller's view; pushing slides the new screen in from
// the right, popping slides the top one out to the right. The stack owns its controllers; a popped or
// removed controller is deleted later, after its disappearance steps. Appearance steps of the two
// screens involved run in the phone's order: the leaving one's will-disappear, the coming one's
// will-appear, then the leaving one's did-disappear and the coming one's did-appear.
//
// A plain 64-point bar (title and back arrow) lies over the top of the screens unless hidden; apps that
// draw their own bar in every screen hide it.
class NavigationController : public ViewController
{
    Q_OBJECT

public:
    static constexpr double kTransitionSeconds = 0.35;
    static constexpr qreal kBarHeight = 64;

    explicit NavigationController(ViewController *rootViewController = nullptr, QObject *parent = nullptr);
    ~NavigationController() override;

    void pushViewController(ViewController *controller, bool animated);
    // Returns the popped controller (alive until the event loop deletes it), or none at the root.
    ViewController *popViewControllerAnimated(bool animated);
    // Pops down to `controller`, returning the controllers popped; nothing when it is not in the stack.
    QList<ViewController *> popToViewController(ViewController *controller, bool animated);
    QList<ViewController *> popToRootViewControllerAnimated(bool animated);
    // Replaces the stack; controllers that leave it are deleted later.
    void setViewControllers(const QList<ViewController *> &controllers, bool animated = false);
    QList<ViewController *> viewControllers() const { return childViewControllers(); }
    ViewController *topViewController() const;
    // The screen presented over the stack, else the top of the stack.
    ViewController *visibleViewController() const;

    bool isNavigationBarHidden() const { return m_barHidden; }
    void setNavigationBarHidden(bool hidden, bool animated = false);
    // The plain bar (exists once the view has loaded).
    View *navigationBar() const;

    // Adding a child to a navigation controller pushes it.
    void addChildViewController(ViewController *child) override;
    ViewController *childViewControllerForStatusBarAppearance() const override { return topViewController(); }

protected:
    void loadView() override;
    QList<ViewController *> childrenForAppearanceForwarding() const override;
    void removeChildViewController(ViewController *child) override;

private:
    enum class Direction { Forward, Back };

    bool canTakeIn(ViewController *controller) const;
    // Shows `to` in place of `from`; `leaving` are the controllers that left the stack with this change.
    void transition(ViewController *from, ViewController *to, Direction direction, bool animated,
                    const QList<QPointer<ViewController>> &leaving);
    // Takes the views of controllers that left the stack out of the tree, drops their links up and
    // deletes them later.
    static void disposeOf(const QList<QPointer<ViewController>> &leaving);
    void installTopView();
    void updateBar();

    View *m_bar = nullptr;
    Label *m_barTitle = nullptr;
    internal::TappableView *m_backButton = nullptr;
    bool m_barHidden = false;
    bool m_inTransition = false;
    internal::PendingTransition m_transition;
};

} // namespace platform::ui
