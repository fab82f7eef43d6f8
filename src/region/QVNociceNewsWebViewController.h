#pragma once

#include <memory>

#include <QPointer>
#include <QVariantMap>

#include "region/QVNewsBottomMenuViewDelegate.h"
#include "widgets/QVMyWebView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;

namespace platform::ui {
class Button;
}

// A regional news item (kind 0), a regional notice (1) or a school news item (2) as the server's own
// page "file/news.html". Back walks the page's history before it leaves; "关闭" shows while there is
// history and leaves at once. News pages have "更多" (sharing the page and "收藏"); a notice has the
// favourite star, which follows the server's state and adds or (after asking) removes the favourite.
//
// The favourite state runs on its own client; adding and removing use the base screen's.
class QVNociceNewsWebViewController : public ZRMyViewController, public QVNewsBottomMenuViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int newsType READ newsType WRITE setNewsType)
    Q_PROPERTY(QVariantMap dataInfo READ dataInfo WRITE setDataInfo)

public:
    static constexpr int kCloseButtonTag = 10000;

    explicit QVNociceNewsWebViewController(QObject *parent = nullptr);
    ~QVNociceNewsWebViewController() override;

    int newsType() const { return m_newsType; }
    void setNewsType(int newsType) { m_newsType = newsType; }
    QVariantMap dataInfo() const { return m_dataInfo; }
    void setDataInfo(const QVariantMap &dataInfo) { m_dataInfo = dataInfo; }

    QString urlPath() const { return m_urlPath; }
    QVMyWebView *myWebView() const { return m_myWebView; }
    bool didStore() const { return m_didStore; }
    // The "关闭" button on the bar; none while the page has no history.
    platform::ui::Button *closeButton() const;

    void viewDidLoad() override;

    QString getModuleName() const;
    void requestStoreState();
    void setStoreButton(bool stored);
    void moreButtonPressed();
    void newsBottomMenuViewClickedAtIndex(QVNewsBottomMenuView *menu, int index) override;
    void storeButtonPressed();
    void deleteFavotiteButtonPressed();
    void sureDeleteFavorite();
    void refresh();
    void backButtonPressed();
    void closeBtnPressed();
    void showClosebutton(bool show);

private:
    void webViewDidFinishLoad();

    int m_newsType = 0;
    QVariantMap m_dataInfo;
    QString m_urlPath;
    bool m_didStore = false;
    std::unique_ptr<HSHttpClient> m_storeHttpClient;
    QPointer<QVMyWebView> m_myWebView;
};
