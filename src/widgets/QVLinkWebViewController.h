#pragma once

#include <QPointer>
#include <QString>

#include "platform/ui/WebView.h"
#include "widgets/QVHomeSecondParentViewController.h"

// The link screen: shows the page at `linkString` under the title its opener chose (the screen's
// title), pushed as a screen of its own or embedded as a page of a host screen (then without its bar,
// the web view filling the page).
//
// Links: http and https links are followed in the page; links of other schemes are asked about and
// handed to the system (QVWebLinkPolicy).
class QVLinkWebViewController : public QVHomeSecondParentViewController
{
    Q_OBJECT

public:
    explicit QVLinkWebViewController(QObject *parent = nullptr);
    ~QVLinkWebViewController() override;

    // The screen's web view; none before the view has loaded.
    platform::ui::WebView *contentWebView() const { return m_contentWebView; }

    QString linkString() const { return m_linkString; }
    // Set by the opener, with the title, before the screen is pushed or embedded.
    void setLinkString(const QString &linkString) { m_linkString = linkString; }

    void viewDidLoad() override;

protected:
    // The web view is part of the screen's layout from the start, as if drawn in a layout file, so an
    // embedded page moves it up into the place of the hidden bar.
    void loadView() override;

private:
    QPointer<platform::ui::WebView> m_contentWebView;
    QString m_linkString;
};
