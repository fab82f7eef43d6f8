#pragma once

#include <memory>
#include <optional>

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "platform/ui/WebLoadErrorView.h"
#include "school/QVSchoolMenuViewDelegate.h"
#include "widgets/LoopScrollView/QVFocusImageFrameDelegate.h"
#include "widgets/ZRMyViewController.h"

class ChooseLoginUserView;
class QVLoginTool;
class QVMenuDataTool;
class QVPhotoBrowserScreen;

namespace platform::ui {
class Button;
class ImageView;
class Label;
class View;
} // namespace platform::ui

// The school tab (tab 1). The bar shows the school's name with an arrow; a tap switches identity: the
// chooser card lists the account's identities, and the chosen one is signed in (off the IM service and
// back on as the new user), after which the tab reloads for the new school and the class and "me" tabs
// rebuild when next selected. A switch that fails keeps the current identity whole.
//
// Below the bar a list: its header holds the school's pictures (a carousel; a tap opens them full
// screen) and the server's school menu; the rows are the school's latest news. Once the user scrolled
// to the end, a footer tells how many were shown and opens the overview and the news list.
class QVMySchoolViewController : public ZRMyViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public QVFocusImageFrameDelegate,
                                 public QVSchoolMenuViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kCarouselTag = -1000;
    static constexpr int kMenuTag = -2000;
    static constexpr int kDefaultPictureTag = -1;
    static constexpr qreal kCarouselRatio = 0.5625;
    static constexpr const char *kSectionTitle = "   最新";
    static constexpr const char *kShownAllText = "最新的%1条内容已经显示完了哦！";
    static constexpr const char *kOverViewButtonTitle = "学校概况";
    static constexpr const char *kNewsButtonTitle = "学校新闻";
    // The tip for a menu entry that opens no page yet, as the placeholder pages say it.
    static constexpr const char *kNotOpenText = "暂未开放，尽请期待！";

    explicit QVMySchoolViewController(QObject *parent = nullptr);
    ~QVMySchoolViewController() override;

    // The title view in the bar (name and arrow); a tap opens the identity chooser.
    platform::ui::Button *schoolNameButton() const { return m_titleNameView; }
    platform::ui::Button *titleNameView() const { return m_titleNameView; }
    platform::ui::Label *schoolNameLabel() const { return m_schoolNameLabel; }
    platform::ui::ImageView *arrowImageView() const { return m_arrowImageView; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::View *tableHeadView() const { return m_tableHeadView; }
    // The footer while it shows; none before the end of the list was reached.
    platform::ui::View *myFooterView() const { return m_myFooterView; }
    platform::ui::Label *newsCountLab() const { return m_newsCountLab; }
    platform::ui::Button *schGeneralButton() const { return m_schGeneralButton; }
    platform::ui::Button *schNewsButton() const { return m_schNewsButton; }
    ChooseLoginUserView *chooseLoginUserView() const;
    QVariantList menuArray() const { return m_menuArray; }
    QVariantList newsDataArray() const { return m_newsDataArray; }
    QStringList imageUrls() const { return m_imageUrls; }
    // The photo browser screen last opened, while it exists.
    QVPhotoBrowserScreen *photoBrowserScreen() const;

    // The tap on the school's name: opens the identity chooser card.
    void currentSchoolNameViewPressed();
    // Signs in as the chosen identity and reacts to the outcome.
    void startLoginWithUserInfo(const QVariantMap &identity);
    // Fills the school's name in the bar and centres it with the arrow.
    void setSchoolNameLogoInfo();
    void configurationView();
    // Builds a new table header: the pictures, the menu and the line under them.
    void layoutTableHeadView();
    void layoutTopNewsScrollImagesView();
    void layoutTopMenuView();
    // Asks for the school menu; a non-empty one then brings the latest news.
    void requestSchoolMenuInfo();
    // Over the tab while its menu failed to load with none shown; its button asks for the menu again.
    void showLoadErrorView();
    platform::ui::WebLoadErrorView *loadErrorView() const { return m_loadErrorView; }
    QVMenuDataTool *menuTool();
    // Shows the cached latest news, then asks the server; `showMore` tells whether the end of the list
    // was reached (the footer then shows).
    void requestNewsDataShowMore(bool showMore);
    void setFooterViewShowMore(bool showMore);
    // The name of the first menu entry with that tag; empty when there is none.
    QString findDefaultMenuButtonWithTag(int tag) const;
    static void setBorderView(platform::ui::View *view);
    // The footer buttons' action: tag 0 opens the overview, any other tag the news list.
    void menuButtonPressed(platform::ui::Button *button);
    // Opens the photo browser over the school's pictures at `index`.
    void previewImageWithIndex(int index);

    void viewDidLoad() override;

    // The school menu.
    void schoolMenuViewDidClickedAtData(QVSchoolMenuView *menuView, const QVariantMap &data) override;
    // The carousel.
    void focusImageFrameDidSelectItem(QVFocusImageFrame *imageFrame, const QVFocusImageItem &item) override;

    // The news list.
    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void buildTitleView();
    void buildFooterView();
    void pushPage(const QString &className, const QString &title, const QVariantMap &properties = {});
    void switchIdentity(const QVariantMap &identity);
    void switchFailed();
    // Puts the identity back as it was before the card stored the choice.
    void restoreIdentityChoice();

    platform::ui::Button *m_titleNameView = nullptr;
    platform::ui::ImageView *m_schoolLogoImageView = nullptr;
    platform::ui::Label *m_schoolNameLabel = nullptr;
    platform::ui::ImageView *m_arrowImageView = nullptr;
    platform::ui::TableView *m_myTableView = nullptr;
    QPointer<platform::ui::View> m_tableHeadView;
    QPointer<platform::ui::WebLoadErrorView> m_loadErrorView;
    QPointer<platform::ui::View> m_myFooterView;
    // The footer is made anew each time it shows (the table deletes a footer it no longer shows).
    QPointer<platform::ui::Label> m_newsCountLab;
    QPointer<platform::ui::Button> m_schGeneralButton;
    QPointer<platform::ui::Button> m_schNewsButton;
    QPointer<ChooseLoginUserView> m_chooseLoginUserView;
    QPointer<QVPhotoBrowserScreen> m_photoBrowserScreen;
    std::shared_ptr<QVLoginTool> m_loginTool;
    std::unique_ptr<QVMenuDataTool> m_menuTool;
    QVariantList m_menuArray;
    QVariantList m_newsDataArray;
    QStringList m_imageUrls;
    // The stored identity choice when the card opened (none when nothing was stored).
    std::optional<QVariant> m_indexBeforeChoice;
};
