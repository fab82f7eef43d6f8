/*
 * Routes a screen's pushes and presentations through the tab controller when a link to one is set,
 * and through the screen's own controllers otherwise. Going back ignores that link and pops the
 * screen's own navigation controller, after the opener's refresh callback has run.
 */
#include "widgets/ZRMyViewController.h"

#include <QtGlobal>

#include "platform/ui/NavigationController.h"
#include "widgets/ZRTabViewController.h"

using platform::ui::NavigationController;
using platform::ui::ViewController;

ZRMyViewController::ZRMyViewController(QObject *parent) : CustomViewController(parent) {}

ZRMyViewController::~ZRMyViewController() = default;

ZRTabViewController *ZRMyViewController::tabViewController() const
{
    return m_tabViewController;
}

void ZRMyViewController::setTabViewController(ZRTabViewController *tabViewController)
{
    m_tabViewController = tabViewController;
}

void ZRMyViewController::tabPushViewController(ViewController *viewController)
{
    if (!viewController)
        return;
    // A linked screen uses the tab controller's stack alone; if that is null, its own is not
    // tried.
    NavigationController *navigation =
        m_tabViewController ? m_tabViewController->navigationController() : navigationController();
    if (navigation) {
        navigation->pushViewController(viewController, true);
        return;
    }
    qWarning("ZRMyViewController::tabPushViewController: no navigation controller to push on");
    // A screen that has a parent is left for that parent to delete.
    if (!viewController->parent())
        viewController->deleteLater();
}

ViewController *ZRMyViewController::currentTopViewController()
{
    if (m_tabViewController)
        return m_tabViewController;
    return this;
}

void ZRMyViewController::refreshAndGoBack()
{
    // The local copy keeps the callback alive while it runs, even if the stored one is replaced
    // meanwhile.
    if (const std::function<void()> refresh = needRefresh())
        refresh();
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
