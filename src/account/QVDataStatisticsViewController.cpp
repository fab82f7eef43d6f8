#include "account/QVDataStatisticsViewController.h"

#include "core/account/QVDataReport.h"
#include "widgets/QVLook.h"

using platform::ui::View;
using platform::ui::WebView;

QVDataStatisticsViewController::QVDataStatisticsViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVDataStatisticsViewController::~QVDataStatisticsViewController() = default;

void QVDataStatisticsViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(QVDataReport::kTitle));
    const QRectF bounds = view()->bounds();
    m_contentWebView = new WebView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                          bounds.height() - QVLook::kNavigationBarHeight));
    m_contentWebView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentWebView->setScalesPageToFit(true);
    view()->insertSubviewAtIndex(m_contentWebView, 0);
    const std::optional<QUrl> address = QVDataReport::reportUrl(m_dataType);
    if (!address)
        return;
    QPointer<QVDataStatisticsViewController> self(this);
    m_contentWebView->setLoadFinishedHandler([self](bool ok) {
        if (self && ok)
            self->webViewDidFinishLoad(self->m_contentWebView);
    });
    m_contentWebView->loadUrl(*address, QVDataReport::requestCookies());
}

void QVDataStatisticsViewController::webViewDidFinishLoad(WebView *webView)
{
    if (!webView)
        return;
    QPointer<QVDataStatisticsViewController> self(this);
    webView->evaluateJavaScript(QStringLiteral("document.title"), [self](const QVariant &title) {
        if (self && self->naviBar() && title.typeId() == QMetaType::QString)
            self->setNaviBarTitle(title.toString());
    });
}
