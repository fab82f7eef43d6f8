/*
 * Lets the base class finish its own view loading first and then hides the navigation bar, so the
 * hiding comes after the base's setup.
 */
#include "widgets/ZRMyMainNavigationController.h"

ZRMyMainNavigationController::ZRMyMainNavigationController(platform::ui::ViewController *rootViewController,
                                                           QObject *parent)
    : NavigationController(rootViewController, parent)
{
}

ZRMyMainNavigationController::~ZRMyMainNavigationController() = default;

void ZRMyMainNavigationController::viewDidLoad()
{
    NavigationController::viewDidLoad();
    setNavigationBarHidden(true, false);
}
