#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/ui/PendingTransition.h"

namespace platform::ui {

class NavigationController;
class View;
class Window;

// A screen: it owns its view (made on first use), learns when it comes and goes, presents other
// screens modally and may contain child screens.
//
// Ownership: every controller belongs to exactly one owner, through QObject parentage: its container
// (navigation stack, parent controller), its presenter, or its window as the root. Its view belongs to
// it and is deleted with it, wherever the view sits in the widget tree. A controller that leaves its
// owner (popped, dismissed, replaced, removed from its parent) is deleted later, after its
// disappearance steps; code that must hold one across the event loop holds a QPointer. Controllers
// are never deleted synchronously from inside their own view's event handlers; use deleteLater.
class ViewController : public QObject
{
    Q_OBJECT

public:
    enum class StatusBarStyle { Default, LightContent };
    enum class AppearanceState { Disappeared, Appearing, Appeared, Disappearing };

    explicit ViewController(QObject *parent = nullptr);
    ~ViewController() override;

    // The view, loaded on first use: loadView() then viewDidLoad(), once.
    View *view();
    bool isViewLoaded() const;
    View *viewIfLoaded() const;
    void loadViewIfNeeded();

    QString title() const { return m_title; }
    void setTitle(const QString &title);

    // The nearest navigation controller among the containers above this controller.
    NavigationController *navigationController() const;
    ViewController *parentViewController() const;
    QList<ViewController *> childViewControllers() const;
    // Takes ownership of the child. A child added while this controller is on screen and whose view
    // already sits inside this controller's view appears at once.
    virtual void addChildViewController(ViewController *child);
    // Leaves the parent (disappearing first when on screen); the controller is then deleted later.
    void removeFromParentViewController();

    // Shows `controller` over the whole window, sliding up from the bottom. The presentation belongs
    // to the outermost container of this controller; when that already presents a screen, the new one
    // goes over the topmost screen presented. The presenter owns the presented controller until it is
    // dismissed; the completion runs when the presented screen is in place.
    void presentViewController(ViewController *controller, bool animated,
                               std::function<void()> completion = {});
    // Called on a presenter, dismisses what it presents (and anything presented over that); called on a
    // presented screen (or a screen inside one) that presents nothing, dismisses that screen. The
    // completion runs once the presenter is back (at once when there was nothing to dismiss).
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController *presentedViewController() const;
    ViewController *presentingViewController() const;

    // Status bar wishes; the window asks the controller on top (see Window).
    virtual StatusBarStyle preferredStatusBarStyle() const { return m_statusBarStyle; }
    void setPreferredStatusBarStyle(StatusBarStyle style);
    virtual bool prefersStatusBarHidden() const { return m_statusBarHidden; }
    void setPrefersStatusBarHidden(bool hidden);
    // The child whose wishes stand for this controller's (a navigation controller answers its top).
    virtual ViewController *childViewControllerForStatusBarAppearance() const { return nullptr; }
    void setNeedsStatusBarAppearanceUpdate();

    // The controller whose view `view` is, if any.
    static ViewController *ownerOfView(const QWidget *view);

    // Whether `object` lies below this controller in the ownership tree.
    bool isAncestorOf(const QObject *object) const;

    // The window the controller's screen is shown in (through its presenter or the window's root).
    Window *window() const;

    // The appearance steps. Containers and presentations call these; the base versions do nothing.
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidAppear(bool animated) { Q_UNUSED(animated) }
    virtual void viewWillDisappear(bool animated) { Q_UNUSED(animated) }
    virtual void viewDidDisappear(bool animated) { Q_UNUSED(animated) }

    // Drives the steps above and passes them on to the children that are on screen with this one.
    // Repeated calls for the same direction are ignored, so a step never runs twice.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    AppearanceState appearanceState() const { return m_appearance; }

    static constexpr double kPresentationSeconds = 0.4;

Q_SIGNALS:
    void titleChanged(const QString &title);

protected:
    // Makes the view; the default is a white View of the window's size. An override calls setView().
    virtual void loadView();
    void setView(View *view);
    // The children that follow this controller's appearance steps.
    virtual QList<ViewController *> childrenForAppearanceForwarding() const;
    // Takes a child out of this container; the default disappears it, detaches it and deletes it later.
    virtual void removeChildViewController(ViewController *child);

    // For containers: adopt or release a child without any appearance step. A released child keeps its
    // link up (navigationController() and parentViewController() still answer) until cutParentLink.
    void adoptChild(ViewController *child, int index = -1);
    void releaseChild(ViewController *child);
    static void cutParentLink(ViewController *child);

    // Takes a view out of the widget tree without deleting it (its controller still owns it).
    static void detachView(QWidget *view);

private:
    friend class Window;

    ViewController *presentationRoot() const;
    // The controller that presents on this one's behalf: the outermost container when it is a window's
    // root or a presented screen, else the root of the window the view sits in.
    ViewController *presentationAnchor() const;
    Window *hostWindow() const;

    QPointer<View> m_view;
    bool m_loadingView = false;
    QString m_title;
    QPointer<ViewController> m_parent;
    QList<QPointer<ViewController>> m_children;
    QPointer<ViewController> m_presented;
    QPointer<ViewController> m_presenting;
    QPointer<Window> m_window; // set on a window's root
    AppearanceState m_appearance = AppearanceState::Disappeared;
    bool m_appearanceAnimated = false;
    QList<QPointer<ViewController>> m_forwarded;
    StatusBarStyle m_statusBarStyle = StatusBarStyle::Default;
    bool m_statusBarHidden = false;
    internal::PendingTransition m_presentation;
};

} // namespace platform::ui
