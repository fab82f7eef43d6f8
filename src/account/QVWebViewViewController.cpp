/*
 * Shows one of two web pages under the navigation bar, chosen by the kind set on the controller.
 * The kind is read when the view loads, so it has to be set before that. A fixed title stands in
 * the bar first, and a finished load asks the page for its own title by script.
 */
#include "account/QVWebViewViewController.h"

#include "core/account/QVAppInstall.h"
#include "widgets/QVLook.h"

using platform::ui::View;
using platform::ui::WebView;

QVWebViewViewController::QVWebViewViewController(QObject *parent) : ZRMyViewController(parent) {}

QVWebViewViewController::~QVWebViewViewController() = default;

void QVWebViewViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const QRectF bounds = view()->bounds();
    m_myWebView = new WebView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                     bounds.height() - QVLook::kNavigationBarHeight));
    m_myWebView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Index 0 puts the web view beneath the subviews already there, so it cannot cover them.
    view()->insertSubviewAtIndex(m_myWebView, 0);
    if (m_aType != int(QVAppInstall::PageKind::Help) && m_aType != int(QVAppInstall::PageKind::Terms))
        return;
    const auto kind = QVAppInstall::PageKind(m_aType);
    setNaviBarTitle(QVAppInstall::pageTitle(kind));
    // Loading and the script both answer later, so each handler checks that the controller still
    // exists.
    QPointer<QVWebViewViewController> self(this);
    m_myWebView->setLoadFinishedHandler([self](bool ok) {
        if (self && ok)
            self->webViewDidFinishLoad(self->m_myWebView);
    });
    m_myWebView->loadUrl(QVAppInstall::pageUrl(kind));
}

void QVWebViewViewController::webViewDidFinishLoad(WebView *webView)
{
    if (!webView)
        return;
    QPointer<QVWebViewViewController> self(this);
    webView->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant &title) {
        // A script result that is not a string leaves the present title in place.
        if (self && self->naviBar() && title.typeId() == QMetaType::QString)
            self->setNaviBarTitle(title.toString());
    });
}
