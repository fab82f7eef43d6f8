/*
 * Hides the page's own navigation bar once the base class has loaded, and asks for light status
 * bar content after the base class has handled each disappearance.
 */
#include "school/QVSchoolVideoViewController.h"

QVSchoolVideoViewController::QVSchoolVideoViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSchoolVideoViewController::~QVSchoolVideoViewController() = default;

void QVSchoolVideoViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The host's bar stands above this page.
    hideNaviBar(true);
    showBarShadowView(false);
}

void QVSchoolVideoViewController::viewWillDisappear(bool animated)
{
    ZRMyViewController::viewWillDisappear(animated);
    setPreferredStatusBarStyle(StatusBarStyle::LightContent);
}
