/*
 * Drops a dying delegate from the menus; its derived part is already gone here, so it serves as an
 * address alone.
 */
#include "widgets/SubMenuViewDelegate.h"

#include "widgets/QVSubMenuView.h"

SubMenuViewDelegate::~SubMenuViewDelegate()
{
    QVSubMenuView::forgetDelegate(this);
}
