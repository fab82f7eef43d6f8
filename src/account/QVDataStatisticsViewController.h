#pragma once

#include <QPointer>

#include "platform/ui/WebView.h"
#include "widgets/ZRMyViewController.h"

// The weekly usage report (a parent's own, the school's or the class's, by `dataType`) as the school
// platform renders it. The page is loaded with the user's session, so the server shows only reports
// the user may see; the bar takes the page's title once it has loaded.
class QVDataStatisticsViewController : public ZRMyViewController
{
    Q_OBJECT
    Q_PROPERTY(int dataType READ dataType WRITE setDataType)

public:
    explicit QVDataStatisticsViewController(QObject *parent = nullptr);
    ~QVDataStatisticsViewController() override;

    int dataType() const { return m_dataType; }
    void setDataType(int type) { m_dataType = type; }
    platform::ui::WebView *contentWebView() const { return m_contentWebView; }

    void viewDidLoad() override;
    void webViewDidFinishLoad(platform::ui::WebView *webView);

private:
    QPointer<platform::ui::WebView> m_contentWebView;
    int m_dataType = -1;
};
