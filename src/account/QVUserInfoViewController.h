/*
 * Declares a controller that is at once the screen, the data source and delegate of its own table,
 * and the delegate of the cells in that table, so rows, cell actions and edits come back to one
 * object that also keeps the data. The user and the children are held as loose variant maps and
 * lists, while the views are held through guarded pointers. Which picture is being changed, and
 * for which child, is remembered in members between the steps of a change.
 */
#pragma once

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "account/QVEditUserInfoView.h"
#include "account/QVStudentsInfoCellDelegate.h"
#include "account/QVTopSelectRegionView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTextView.h"

// "个人资料", the profile screen: the user's avatar, number and name read fresh from the server (kept in
// the screen, not stored), the edit card for the number, password and name, a new avatar, and for a
// user who is not a teacher the children with their photos and the add-child screen. A region and
// school choice and a message box stay on the screen only. Nothing in the app opens it.
class QVUserInfoViewController : public ZRMyViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public QVStudentsInfoCellDelegate
{
    Q_OBJECT

public:
    // Block tags are plain ints like the button modes 0 to 2 that editButton() takes, so these
    // three must stay different from each other and from those modes wherever views are told apart
    // by tag.
    static constexpr int kUserBlockTag = 100;
    static constexpr int kChoiceBlockTag = 200;
    static constexpr int kChildrenBlockTag = -500;
    static constexpr qreal kMessageBoxScroll = 256;
    // A narrow string holding Chinese text: it has to be decoded as UTF-8 when it becomes a
    // QString, since a Latin-1 conversion would garble it.
    static constexpr const char *kLoadFailedText = "网络连接错误，请检查网络连接！";

    explicit QVUserInfoViewController(QObject *parent = nullptr);
    ~QVUserInfoViewController() override;

    // The view getters hand out the guarded pointers as they are: null until the view has been
    // created, and null again once it has been destroyed, so callers check before use.
    platform::ui::ScrollView *myScrollView() const { return m_myScrollView; }
    platform::ui::ImageView *userImageView() const { return m_userImageView; }
    platform::ui::Label *userPhoneLabel() const { return m_userPhoneLabel; }
    platform::ui::Label *userNameLabel() const { return m_userNameLabel; }
    platform::ui::Label *regionLabel() const { return m_regionLabel; }
    platform::ui::Label *schoolLabel() const { return m_schoolLabel; }
    platform::ui::TableView *studentTableView() const { return m_studentTableView; }
    platform::ui::Button *sendButton() const { return m_sendButton; }
    // The edit buttons by mode: 0 number, 1 password, 2 name.
    platform::ui::Button *editButton(int tag) const;
    ZRTextView *messageTextView() const { return m_messageTextView; }
    QVEditUserInfoView *editUserInfoView() const { return m_editUserInfoView; }
    QVTopSelectRegionView *topSelectRegionView() const { return m_topSelectRegionView; }
    // Returned by value. Changing the returned map leaves the screen's own data as it was.
    QVariantMap userInfo() const { return m_userInfo; }
    QVariantList studentsData() const { return m_studentsData; }
    int changeHeadImageType() const { return m_changeHeadImageType; }
    QVariantMap selectedStudentInfo() const { return m_selectedStudentInfo; }

    void phoneButtonPressed(platform::ui::Button *sender);
    void regionButtonPressed();
    void schoolButtonPressed();
    void bottomButtonPressed();
    void editUserInfoWithNew(const QString &newText, const QString &textSpace, const QString &thirdText,
                             int type);
    void requestCurrentUserInfo();
    void setUserDataView();
    void requestCurrentStudentsInfo();
    void userImageButtonPressed();
    // 0 the user's own avatar, 1 the photo of selectedStudentInfo.
    void changeHeadImageWithType(int type);
    void setRegionInfoWith(const QVariantMap &region);
    void setSchoolInfoWith(const QVariantMap &school, const QVariantMap &schoolClass);
    void layoutRegionSchoolClassView();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void studentCell(QVStudentsInfoCell *cell, int type) override;
    // This count and the cell method below have to agree: a count above what the cell method can
    // fill makes the table ask for a row with no data behind it.
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;

private:
    void initView();
    void buildUserBlock(qreal top);
    void buildChoiceBlock(qreal top);
    void buildChildrenBlock(qreal top);
    void openPicker(int type);
    void layoutChildren();
    void updateContentSize();
    bool isTeacher() const;

    // QPointer does not own its widget; it turns null when the widget is deleted, so a late
    // callback can test it instead of touching freed memory.
    QPointer<platform::ui::ScrollView> m_myScrollView;
    QPointer<platform::ui::ImageView> m_userImageView;
    QPointer<platform::ui::Button> m_userImageButton;
    QPointer<platform::ui::Label> m_userPhoneLabel;
    QPointer<platform::ui::Label> m_userNameLabel;
    QPointer<platform::ui::Label> m_regionLabel;
    QPointer<platform::ui::Label> m_schoolLabel;
    QPointer<platform::ui::TableView> m_studentTableView;
    QPointer<platform::ui::Button> m_sendButton;
    QPointer<ZRTextView> m_messageTextView;
    QPointer<platform::ui::View> m_childrenBlock;
    // A deleted button leaves a null entry and the list keeps its size, so an index within range
    // does not yet prove that there is a button.
    QList<QPointer<platform::ui::Button>> m_editButtons;
    QPointer<QVEditUserInfoView> m_editUserInfoView;
    QPointer<QVTopSelectRegionView> m_topSelectRegionView;
    QVariantMap m_userInfo;
    QVariantList m_studentsData;
    // Starts at the user's own avatar. Type 1 depends on m_selectedStudentInfo below, so the child
    // has to be stored there before a change of that type begins.
    int m_changeHeadImageType = 0;
    QVariantMap m_selectedStudentInfo;
    QVariantMap m_selectRegionInfo;
    QVariantMap m_selectSchoolInfo;
    QVariantMap m_selectClassInfo;
};
