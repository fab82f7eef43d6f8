#pragma once

#include <QPointer>

#include "platform/ui/WebView.h"
#include "widgets/ZRMyViewController.h"

// A page of the maker's web site: the usage help (kind 0) or the terms of service (kind 1). The bar
// shows the page's title once it has loaded (also an empty one); a page that fails keeps "使用帮助"
// or "服务协议". Any other kind loads nothing and sets no title.
class QVWebViewViewController : public ZRMyViewController
{
    Q_OBJECT
    Q_PROPERTY(int aType READ aType WRITE setAType)

public:
    explicit QVWebViewViewController(QObject *parent = nullptr);
    ~QVWebViewViewController() override;

    int aType() const { return m_aType; }
    void setAType(int type) { m_aType = type; }
    platform::ui::WebView *myWebView() const { return m_myWebView; }

    void viewDidLoad() override;
    void webViewDidFinishLoad(platform::ui::WebView *webView);

private:
    QPointer<platform::ui::WebView> m_myWebView;
    int m_aType = 0;
};
