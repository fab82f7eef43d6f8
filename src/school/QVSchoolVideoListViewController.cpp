/*
 * Lets the base class load first and then hides the page's own navigation bar; nothing else is
 * laid out here.
 */
#include "school/QVSchoolVideoListViewController.h"

QVSchoolVideoListViewController::QVSchoolVideoListViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVSchoolVideoListViewController::~QVSchoolVideoListViewController() = default;

void QVSchoolVideoListViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The host's bar stands above this page.
    hideNaviBar(true);
    showBarShadowView(false);
}
