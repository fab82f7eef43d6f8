#pragma once

#include <QPointer>
#include <QStringList>

#include "account/QVEditUserInfoView.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// "个人资料" of the "me" tab: the stored user's avatar, name and phone number, a new avatar, a new
// number or password through the edit card, and the sign-out. The record is loaded again when the page
// opens and after every change, stored as the session's user record, and the opener is told
// (needRefresh) so the "me" tab's header follows. The name is shown, not changed, here.
class QVPersonalInfoViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kLoadFailedText = "网络连接错误，请检查网络连接！";
    static constexpr const char *kUploadedText = "上传成功！";
    static constexpr const char *kSignOutQuestion = "确定退出吗？";
    static constexpr qreal kAvatarRowHeight = 74;
    static constexpr qreal kRowHeight = 44;
    static constexpr qreal kAvatarSide = 54;

    explicit QVPersonalInfoViewController(QObject *parent = nullptr);
    ~QVPersonalInfoViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *exitButton() const { return m_exitButton; }
    QVEditUserInfoView *editUserInfoView() const { return m_editUserInfoView; }
    QList<QStringList> titleArr() const { return m_titleArr; }

    void setSourceData();
    void setView();
    // Opens the edit card: 0 the number, 1 the password.
    void editInfoWithType(int type);
    // Sends the card's change; on success "修改成功" and the record again.
    void editUserInfoWithNew(const QString &newText, const QString &textSpace, const QString &thirdText,
                             int type);
    void requestCurrentUserInfo();
    void changeHeaderImage();
    void exitButtonClick();

    void viewDidLoad() override;

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *, int) override
    {
        return 0.5;
    }
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    QString titleAt(const platform::ui::IndexPath &indexPath) const;

    QPointer<platform::ui::TableView> m_myTableView;
    QPointer<platform::ui::Button> m_exitButton;
    QPointer<QVEditUserInfoView> m_editUserInfoView;
    QList<QStringList> m_titleArr;
};
