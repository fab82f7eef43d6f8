#pragma once

#include <QPointer>

#include "widgets/ZRMyViewController.h"

// The base of the region pages, shown either as screens of their own or as pages embedded under the top
// menu of a host screen. Embedded (the host set before the view loads), the page hides its own bar and
// moves what its view holds when it loads (what loadView() built, and the hidden bar) up by the bar's
// 64 points; subviews that stretch vertically grow by as much. Subviews added later are left alone.
//
// A host embeds a page in this order: take the previous page's view out and remove that page from its
// contained controllers; create the page; setPViewController(host); give the page's view the bounds of
// the content area; add the view to the content area; add the page as a contained controller.
class QVHomeSecondParentViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    explicit QVHomeSecondParentViewController(QObject *parent = nullptr);
    ~QVHomeSecondParentViewController() override;

    // The host screen; none for a page pushed on its own. Not owned: the host owns its page.
    ZRMyViewController *pViewController() const { return m_pViewController; }
    void setPViewController(ZRMyViewController *host) { m_pViewController = host; }

    void viewDidLoad() override;

private:
    QPointer<ZRMyViewController> m_pViewController;
};
