/*
 * Shows the school contact list as a page of its own: it sets the title, makes a container below
 * the navigation bar and embeds the list's controller as a child in it.
 */
#include "school/QVSchoolAdressViewController.h"

#include "platform/ui/View.h"
#include "school/QVSchoolContactViewController.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVSchoolAdressViewController::QVSchoolAdressViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSchoolAdressViewController::~QVSchoolAdressViewController() = default;

void QVSchoolAdressViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(kTitle));
    const QRectF bounds = view()->bounds();
    m_contentView = new View(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                    bounds.height() - QVLook::kNavigationBarHeight));
    m_contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Index 0 puts the container behind the views already there.
    view()->insertSubviewAtIndex(m_contentView, 0);

    m_contactViewController = new QVSchoolContactViewController();
    addChildViewController(m_contactViewController);
    View *list = m_contactViewController->view();
    const QSizeF screen = UtilityFunc::mainScreenSize();
    // The frame is relative to the container, which already starts below the bar, hence a top of 0
    // and a height less the bar's.
    list->setFrame(QRectF(0, 0, screen.width(), screen.height() - QVLook::kNavigationBarHeight));
    list->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentView->addSubview(list);
}
