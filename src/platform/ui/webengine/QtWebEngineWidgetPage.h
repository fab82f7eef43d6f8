#pragma once

#include <memory>

#include <QPointer>

#include "platform/ui/WebEnginePage.h"

class QWebEngineView;

namespace platform::ui {

class WebEngineClient;

// A page of Qt WebEngine in its view widget. Every navigation is decided by the client, console output
// stays at debug level (a page's script errors are not our warnings), and a window the page opens is
// handed to the client instead of being shown.
class QtWebEngineWidgetPage : public WebEnginePage
{
public:
    QtWebEngineWidgetPage(WebEngineClient *client, QWidget *parent);
    ~QtWebEngineWidgetPage() override;

    QWidget *widget() const override;
    QWidget *inputWidget() const override;
    void load(const QUrl &url) override;
    void setCookie(const HttpCookie &cookie, const QUrl &origin) override;
    void setHtml(const QString &html, const QUrl &baseUrl) override;
    void setPageScriptsEnabled(bool enabled) override;
    QUrl url() const override;
    QString title() const override;
    bool canGoBack() const override;
    bool canGoForward() const override;
    void trigger(Action action) override;
    qreal zoomFactor() const override;
    void setZoomFactor(qreal factor) override;
    void runJavaScript(const QString &script, std::function<void(const QVariant &)> callback) override;

private:
    class Page;
    class PopupPage;

    QPointer<QWebEngineView> m_view;
    std::unique_ptr<Page> m_page;
    bool m_pageScriptsEnabled = true;
};

} // namespace platform::ui
