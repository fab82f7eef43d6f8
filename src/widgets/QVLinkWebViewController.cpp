/*
 * Builds a web view below the navigation bar while the view loads, then puts the link policy in
 * place and opens the stored address once the view has loaded.
 */
#include "widgets/QVLinkWebViewController.h"

#include <QUrl>

#include "platform/ui/View.h"
#include "platform/ui/WebView.h"
#include "widgets/QVWebLinkPolicy.h"

using platform::ui::View;
using platform::ui::WebView;

QVLinkWebViewController::QVLinkWebViewController(QObject *parent) : QVHomeSecondParentViewController(parent)
{
}

QVLinkWebViewController::~QVLinkWebViewController() = default;

void QVLinkWebViewController::loadView()
{
    QVHomeSecondParentViewController::loadView();
    View *root = view();
    const qreal barHeight = CustomNaviBarView::barSize().height();
    // Takes what the bar leaves: a 64-point bar in a 667-point view leaves 603.
    m_contentWebView = new WebView(QRectF(0, barHeight, root->width(), root->height() - barHeight), root);
    m_contentWebView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
}

void QVLinkWebViewController::viewDidLoad()
{
    QVHomeSecondParentViewController::viewDidLoad();
    setNaviBarTitle(title());
    // Installed before the first load, so that load already falls under the policy.
    QVWebLinkPolicy::install(m_contentWebView);
    // Addresses from the server's menus may hold spaces or Chinese text; they are read as a browser's
    // address bar reads them.
    const QUrl url(m_linkString.trimmed(), QUrl::TolerantMode);
    // A blank or unreadable address leaves the page empty.
    if (!m_linkString.trimmed().isEmpty() && url.isValid())
        m_contentWebView->loadUrl(url);
}
