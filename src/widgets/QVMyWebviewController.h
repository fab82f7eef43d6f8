#pragma once

#include <QPointer>
#include <QUrl>

#include "widgets/QVMyWebView.h"
#include "widgets/ZRMyViewController.h"

// The web-view screen: shows the page at `url`, scaled to fit the screen's width, under a bar that
// takes the page's own title after every finished load (a followed link retitles it).
//
// Links: http and https links are followed in the page; links of other schemes are asked about and
// handed to the system (QVWebLinkPolicy).
class QVMyWebviewController : public ZRMyViewController
{
    Q_OBJECT

public:
    explicit QVMyWebviewController(QObject *parent = nullptr);
    ~QVMyWebviewController() override;

    // The screen's web view, below the bar; none before the view has loaded.
    QVMyWebView *myWebView() const { return m_myWebView; }

    QUrl url() const { return m_url; }
    // Set by the opener before the screen is pushed.
    void setUrl(const QUrl &url) { m_url = url; }

    void viewDidLoad() override;

    // A load of `webView` finished: the page's title (empty for an untitled page) becomes the bar's.
    void webViewDidFinishLoad(platform::ui::WebView *webView);

protected:
    // The web view is part of the screen's layout from the start, as if drawn in a layout file.
    void loadView() override;

private:
    QPointer<QVMyWebView> m_myWebView;
    QUrl m_url;
};
