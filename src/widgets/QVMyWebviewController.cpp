#include "widgets/QVMyWebviewController.h"

#include "platform/ui/View.h"
#include "widgets/QVMyWebView.h"
#include "widgets/QVWebLinkPolicy.h"

using platform::ui::View;
using platform::ui::WebView;

QVMyWebviewController::QVMyWebviewController(QObject *parent) : ZRMyViewController(parent) {}

QVMyWebviewController::~QVMyWebviewController() = default;

void QVMyWebviewController::loadView()
{
    ZRMyViewController::loadView();
    View *root = view();
    m_myWebView = new QVMyWebView(QRectF(0, CustomNaviBarView::barSize().height(), root->width(),
                                         root->height() - CustomNaviBarView::barSize().height()),
                                  root);
    m_myWebView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
}

void QVMyWebviewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    m_myWebView->setScalesPageToFit(true);
    QVWebLinkPolicy::install(m_myWebView);
    // The hook holds the screen and its web view weakly: the web view never keeps its screen alive.
    // A failed load shows the web view's message with its retry button and keeps the bar's title.
    QPointer<QVMyWebviewController> self(this);
    QPointer<QVMyWebView> webView(m_myWebView);
    m_myWebView->setLoadFinishedHandler([self, webView](bool ok) {
        if (self && webView && ok)
            self->webViewDidFinishLoad(webView);
    });
    if (m_url.isValid() && !m_url.isEmpty())
        m_myWebView->loadUrl(m_url);
}

void QVMyWebviewController::webViewDidFinishLoad(WebView *webView)
{
    if (!webView)
        return;
    QPointer<QVMyWebviewController> self(this);
    webView->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant &title) {
        if (self && self->naviBar())
            self->setNaviBarTitle(title.metaType().id() == QMetaType::QString ? title.toString() : QString());
    });
}
