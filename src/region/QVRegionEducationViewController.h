#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/PendingImageLoad.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebLoadErrorView.h"
#include "region/QVHomeMenuViewDelegate.h"
#include "widgets/LoopScrollView/QVFocusImageFrameDelegate.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVHomeEduMenuView;
class QVMenuDataTool;

namespace platform::ui {
class ImageView;
class Label;
class View;
} // namespace platform::ui

// The region tab (tab 0), open to everyone signed in or not: the public information of the chosen
// education bureau. The bar shows the bureau's logo (its name when there is none); the logo and the map
// button open the bureau chooser, and a choice is stored under "uCurrentEdcInfo" and reloads the tab.
// Below, a list whose header holds the focus pictures and the bureau's module strip; its rows are the
// bureau's latest news, notices, consultations and activities, 20 at first, 40 after a pull-up, after
// which the loader stays off.
//
// The carousel, the strip and the latest list load at once on their own clients. After every sign-in
// the tab takes the user where the work is: a teacher with classes and a parent to the class tab, a
// teacher without classes to the school tab.
class QVRegionEducationViewController : public ZRMyViewController,
                                        public platform::ui::TableViewDataSource,
                                        public platform::ui::TableViewDelegate,
                                        public QVFocusImageFrameDelegate,
                                        public QVHomeMenuViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kCarouselTag = -1000;
    static constexpr int kMenuTag = -2000;
    static constexpr int kLogoTag = -3000;
    static constexpr int kChooserTag = -4000;
    static constexpr int kNameLabelTag = -5000;
    static constexpr qreal kCarouselRatio = 0.5625;
    static constexpr qreal kRowHeight = 60;
    static constexpr const char *kBureauListCacheName = "get_edcMenuInfo";

    explicit QVRegionEducationViewController(QObject *parent = nullptr);
    ~QVRegionEducationViewController() override;

    // The tab a freshly signed-in user is taken to, or none (stay here).
    static std::optional<int> tabAfterSignIn();

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    // Over the list while its load failed with nothing to show; its button loads the tab again.
    platform::ui::WebLoadErrorView *loadErrorView() const { return m_loadErrorView; }
    platform::ui::View *tableHeadView() const { return m_tableHeadView; }
    platform::ui::View *titleEdcNameView() const { return m_titleEdcNameView; }
    QVHomeEduMenuView *chooser();
    QVariantList topNewsImagesInfo() const { return m_topNewsImagesInfo; }
    QVariantList newsDataInfo() const { return m_newsDataInfo; }
    qint64 pageRows() const { return m_pageRows; }
    // How many focus answers arrived, of any kind.
    int focusAnswers() const { return m_focusAnswers; }
    // The module entry last handed to enterMenuViewWithData.
    QVariantMap lastEnteredMenu() const { return m_lastEnteredMenu; }

    // Where module taps go instead of the module routing (a module with sub-items opens the public
    // pages container, any other the page of its tag); an empty router brings the routing back.
    static void
    setMenuRouter(std::function<void(QVRegionEducationViewController *, const QVariantMap &)> router);

    void viewDidLoad() override;

    // Reloads title, carousel, strip and latest list for the current bureau.
    void startLoadInitData();
    void startLoadInitDataWhenLogin();
    void naviBarTitleView();
    void naviBarTitleButtonPressed();
    void requestEdcListData();
    void requestTopScrollNewsInfo();
    void layoutTopNewsScrollImagesView();
    void requestEdcMenuInfo();
    void layoutTopMenuViewWithData(const QVariantList &menus);
    void layoutTableHeadView();
    void requestRegionLatestNewsInfo();
    void showLoadErrorView();
    void requestFoodDataWhenPullUp();
    // Opens the page of a latest-list or focus record; a record of another kind opens nothing.
    void pushDetailViewWithDictionary(const QVariantMap &record);
    // Logs "edc_<tag>", then opens the container for a module with sub-items, else its page.
    void enterMenuViewWithData(const QVariantMap &data);
    // Opens the page of the module's tag; tags without a page open nothing.
    void enterJumpToViewControllWithdata(const QVariantMap &data);
    // Presents the sign-in screen.
    void loginButtonPressed();

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    void focusImageFrameDidSelectItem(QVFocusImageFrame *imageFrame, const QVFocusImageItem &item) override;
    void homeMenuViewDidClickedWithData(QVHomeMenuView *menuView, const QVariantMap &data) override;

private:
    HSHttpClient *newsImageHttpClient();
    HSHttpClient *edcListHttpClient();
    QVMenuDataTool *menuTool();
    void addDefaultTitleNameLabel();
    void pushPage(const QString &className, const QVariantMap &properties);

    platform::ui::TableView *m_myTableView = nullptr;
    QPointer<platform::ui::View> m_tableHeadView;
    QPointer<platform::ui::WebLoadErrorView> m_loadErrorView;
    QPointer<platform::ui::View> m_titleEdcNameView;
    QPointer<platform::ui::ImageView> m_logoView;
    platform::ui::PendingImageLoad m_logoLoad;
    QVariantList m_topNewsImagesInfo;
    QVariantList m_newsDataInfo;
    QVariantList m_menus;
    QVariantMap m_lastEnteredMenu;
    // The bureau whose rows the list shows.
    QString m_listEducationId;
    qint64 m_pageRows = 20;
    int m_focusAnswers = 0;
    std::unique_ptr<HSHttpClient> m_newsImageHttpClient;
    std::unique_ptr<HSHttpClient> m_edcListHttpClient;
    std::unique_ptr<QVMenuDataTool> m_menuTool;
};
