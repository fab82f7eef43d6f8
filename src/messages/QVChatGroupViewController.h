#pragma once

#include <QList>
#include <QPointer>

#include "platform/services/ImChatListener.h"
#include "platform/services/ImConversation.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Label;
class View;
} // namespace platform::ui

// The conversation list, the message centre's first tab: the IM client's conversations, newest first,
// each opening its chat; swipe deletes a conversation with its messages. A header shows while the
// chat sign-in is lost, and a tap on it signs in again. It has no bar of its own and pushes through
// the message centre (`pViewController`). The header says whether the IM server refused the sign-in
// or could not be reached. Without a conversation (a first visit) the page says where
// chats start: in 通讯录, the centre's second tab.
class QVChatGroupViewController : public ZRMyViewController,
                                  public platform::ImChatListener,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kHeaderHeight = 44;
    static constexpr const char *kNoConversationText = "去通讯录发起聊天";

    explicit QVChatGroupViewController(QObject *parent = nullptr);
    ~QVChatGroupViewController() override;

    ZRMyViewController *pViewController() const { return m_pViewController; }
    void setPViewController(ZRMyViewController *controller) { m_pViewController = controller; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    const QList<platform::ImConversation> &dataSource() const { return m_dataSource; }

    void refreshAll();
    void refreshDataSource();
    QList<platform::ImConversation> loadDataSource() const;
    // Removes the conversations without a message, and the chat rooms', from the store.
    void removeEmptyConversationsFromDB();
    void registerNotifications();
    void unregisterNotifications();
    // The lost-sign-in header, made on first use.
    platform::ui::View *networkStateView();
    platform::ui::Label *networkStateLabel() const { return m_networkStateLabel; }
    void loginIm();
    void isConnect(bool connected);
    void networkChanged(int state);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void didUnreadMessagesCountChanged() override;
    void didUpdateGroupList(const QList<platform::ImGroup> &groupList,
                            const platform::ImErrorOpt &error) override;
    void groupDidUpdateInfo(const platform::ImGroup &group, const platform::ImErrorOpt &error) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *, const platform::ui::IndexPath &) override
    {
        return true;
    }
    void tableViewCommitEditingStyle(platform::ui::TableView *tableView,
                                     platform::ui::TableViewCell::EditingStyle style,
                                     const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    // The table and the empty page's tip, from the conversations as they are held.
    void showDataSource();
    void showNoConversationTip();

    QPointer<ZRMyViewController> m_pViewController;
    QPointer<platform::ui::TableView> m_myTableView;
    QList<platform::ImConversation> m_dataSource;
    QPointer<platform::ui::View> m_networkStateView;
    QPointer<platform::ui::Label> m_networkStateLabel;
    bool m_listening = false;
};
