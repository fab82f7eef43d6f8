/*
 * Puts one fixed message on the page once the base class has loaded.
 */
#include "region/QVSexondDefaultViewController.h"

#include "platform/ui/View.h"
#include "widgets/UIViewController_ZRPOP.h"

QVSexondDefaultViewController::QVSexondDefaultViewController(QObject *parent)
    : QVHomeSecondParentViewController(parent)
{
}

QVSexondDefaultViewController::~QVSexondDefaultViewController() = default;

void QVSexondDefaultViewController::viewDidLoad()
{
    QVHomeSecondParentViewController::viewDidLoad();
    // Passes a height 79 points above the centre: 333.5 - 79 = 254.5 in a 667-point view.
    UIViewController_ZRPOP::noneDataTipShow(this, true, QString::fromUtf8(kMessage),
                                            view()->bounds().center().y() - 64 - 15);
}
