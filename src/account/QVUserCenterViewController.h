#pragma once

#include <QPointer>
#include <QStringList>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRPriMessageTipResponder.h"

// The "me" tab (tab 3): a header with the user's round photo, the name in the bar and a one-line
// description over a blurred copy of the photo that stretches when the list is pulled down, then the
// rows of the user's type, and the private-message button. The bar is clear at rest and takes the
// tint as the list scrolls up by the header's height. A signed-out user sees placeholders; what needs
// an account presents the sign-in screen instead.
class QVUserCenterViewController : public ZRMyViewController,
                                   public ZRPriMessageTipResponder,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kNoClassesText = "找不到您的任教科目，请联系学校管理员重新设置";
    static constexpr const char *kAddChildText = "您还没有添加子女，无法访问该模块，现在就去添加？";
    static constexpr const char *kClearCacheQuestion = "确定清空缓存？";

    explicit QVUserCenterViewController(QObject *parent = nullptr);
    ~QVUserCenterViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *headButton() const { return m_headButton; }
    platform::ui::Label *introLabel() const { return m_introLabel; }
    platform::ui::ImageView *topView() const { return m_topView; }
    platform::ui::View *headerView() const { return m_headerView; }
    QList<QStringList> titles() const { return m_titles; }
    QList<QStringList> images() const { return m_images; }
    // The header's height: 9/16 of the width.
    qreal headerHeight() const;

    // Rebuilds the page for the current user (after every sign-in, and when marked for reload).
    void initViewDidLoad();
    // Asked for by the tab frame for users who are not teachers; the page has nothing to refresh.
    void refreshRedData() {}
    // The private-message button from the stored unread count; nothing before the bar exists.
    void setPriMessageTip() override;
    void setSourceData();
    void setUserDataView();

    void headButtonClick();
    void privateMessageButtonPressed();
    // A button of the parents' two-button row: 0 health records, 1 favourites.
    void buttonPressed(int tag);
    void popDataTypeView();
    void enterDataViewWithType(int type);
    void deleteAllLocateCache();
    // Presents the sign-in screen and answers true when signed out; false otherwise.
    bool popLoginView();

    bool receivesTabAppearance() const override { return true; }
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *, int) override
    {
        return 0.5;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void contentOffsetChanged();
    void applyStatusBarStyle(StatusBarStyle style);
    void pushScreen(const QString &className, const QString &title = QString());

    QPointer<platform::ui::TableView> m_myTableView;
    QPointer<platform::ui::Button> m_headButton;
    QPointer<platform::ui::Label> m_introLabel;
    QPointer<platform::ui::ImageView> m_topView;
    QPointer<platform::ui::View> m_headerView;
    QList<QStringList> m_titles;
    QList<QStringList> m_images;
};
