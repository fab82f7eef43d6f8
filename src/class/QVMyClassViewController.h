#pragma once

#include <memory>

#include <QMap>
#include <QVariantList>

#include "class/QVClassMenuViewDelegate.h"
#include "platform/ui/TableView.h"
#include "widgets/LoopScrollView/QVFocusImageFrameDelegate.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRPriMessageTipResponder.h"

class HSHttpClient;
class QVClassMenuView;
class QVClassTopMenuView;
class QVMenuDataTool;

namespace platform::ui {
class Button;
class ScrollView;
} // namespace platform::ui

// The class tab (tab 2): the current class of a teacher, or the class of a parent's current child.
// The bar's title names the class (the child for a parent) and opens the switcher; on its right the
// private-message button. Below: the bureau's banner as the list's header, the class's notices and
// broadcasts ten at a time (cached first, pull down for the newest, pull up for more), the server's
// class menu in a row with unread marks, and for teachers a publish button.
//
// The notices page counter moves only when a page arrives, and starts again at 0 on a class switch
// and on initViewDidLoad, so a failed load-more asks for the same page again.
class QVMyClassViewController : public ZRMyViewController,
                                public ZRPriMessageTipResponder,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public QVClassMenuViewDelegate,
                                public QVFocusImageFrameDelegate
{
    Q_OBJECT

public:
    static constexpr int kSwitcherTag = -5000;
    static constexpr const char *kNoNoticesText = "暂无班级广播";
    // The tip for a menu item that opens no page, as the placeholder pages say it.
    static constexpr const char *kNotOpenText = "暂未开放，尽请期待！";

    explicit QVMyClassViewController(QObject *parent = nullptr);
    ~QVMyClassViewController() override;

    // Rebuilds the page for the current user and class: empty notices and marks from page 0, then
    // the notices, the banner and the menu anew (the menu row keeps its items until the new menu).
    void initViewDidLoad();
    // The private-message button from the stored unread count; nothing before the bar exists.
    void setPriMessageTip() override;
    void privateMessageButtonPressed();

    // Notices: the current page again, page 0, the next page.
    void requestClassBroadcastViewInfo();
    void requestWhenPullBottom();
    void requestWhenPullUp();
    // Unread counts: the class's (silent on failure) and, for a parent, the growth records'.
    void requestNoReadStateInfo();
    void requestGrowTreeCount();
    void refreshReadState();
    void setNoReadState(qint64 value, int tag);
    void requestClassMenuInfo();
    void layoutBottomMenuViewWithAnimation(bool animated);
    void requestTopScrollNewsInfo();
    void layoutTopScrollNewsView();
    void layoutContactView();
    void layCurrentNameViewWithAnimation(bool animated);
    // The title's tap: opens the switcher.
    void currentContactNameViewPressed();
    // The switcher's choice: stores it, moves the push tags and reloads the notices and the banner.
    void switchToClassIndex(int index);
    void addClassBroadcastButtonPressed();
    void addNoticeViewWithIndex(int type);

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::ScrollView *bottomMenuView() const { return m_bottomMenuView; }
    platform::ui::Button *addBroadcastButton() const { return m_addBroadcastButton; }
    platform::ui::Button *navTitleButton() const { return m_navTitleButton; }
    QVClassMenuView *menuItemWithTag(int tag) const;
    QVClassTopMenuView *switcher() const;
    const QVariantList &noticeData() const { return m_noticeData; }
    int pageNum() const { return m_pageNum; }
    const QVariantList &menuArray() const { return m_menuArray; }
    const QMap<int, qint64> &redStateDic() const { return m_redStateDic; }
    const QVariantList &topScrollNewsInfo() const { return m_topScrollNewsInfo; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool receivesTabAppearance() const override { return true; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    void classMenuViewClickedAtIndex(QVClassMenuView *menuView, int index) override;
    void focusImageFrameDidSelectItem(QVFocusImageFrame *imageFrame, const QVFocusImageItem &item) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildViews();
    void requestNoticesPage(int page);
    void pushPage(ZRMyViewController *page, const QString &title);

    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::ScrollView *m_bottomMenuView = nullptr;
    platform::ui::Button *m_addBroadcastButton = nullptr;
    platform::ui::Button *m_navTitleButton = nullptr;
    QList<QWidget *> m_menuRowViews;
    QVariantList m_noticeData;
    int m_pageNum = 0;
    QVariantList m_menuArray;
    QMap<int, qint64> m_redStateDic;
    QVariantList m_topScrollNewsInfo;
    std::unique_ptr<HSHttpClient> m_tipHttpClient;
    std::unique_ptr<HSHttpClient> m_growHttpClient;
    std::unique_ptr<HSHttpClient> m_topNewsHttpClient;
    std::unique_ptr<QVMenuDataTool> m_menuTool;
};
