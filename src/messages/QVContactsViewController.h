#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include "messages/QVContactCellDelegate.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;

// The class address book "同学录": the teachers, then the pupils of the current class, each list from
// the cache at once and then from the server. In browse mode (pushed) a row's buttons call, open a
// private chat or open the person's feed page; a pupil's call and chat go to the parents, looked up
// first. In forward mode (presented) rows carry no buttons and a teacher row, once confirmed, hands
// the teacher's "id" to the opener; a pupil row chooses nothing, as a pupil has no account of its own.
class QVContactsViewController : public ZRMyViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public QVContactCellDelegate
{
    Q_OBJECT
    Q_PROPERTY(int contactsType READ contactsType WRITE setContactsType)

public:
    static constexpr const char *kTitle = "同学录";
    static constexpr const char *kCancelTitle = "取消";
    static constexpr const char *kConfirmTitle = "确定";
    static constexpr const char *kSendToTitle = "确定发送给：";
    static constexpr const char *kTeacherSectionTitle = "老师";
    static constexpr const char *kStudentSectionTitle = "同学";
    static constexpr int kListRows = 1000;
    static constexpr int kParentsRows = 10;
    static constexpr qreal kHeaderLabelHeight = 35;

    using BackWithUserId = std::function<void(const QVariant &userId)>;

    explicit QVContactsViewController(QObject *parent = nullptr);
    ~QVContactsViewController() override;

    // 0 browse (the default), 1 forward; set by the opener before the view loads.
    int contactsType() const { return m_contactsType; }
    void setContactsType(int type) { m_contactsType = type; }
    // Called with the chosen teacher's "id", as the server sent it, after "确定".
    BackWithUserId backWithUserId() const { return m_backWithUserId; }
    void setBackWithUserId(BackWithUserId block) { m_backWithUserId = std::move(block); }

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList teacherContacts() const { return m_teacherContacts; }
    QVariantList studentContacts() const { return m_studentContacts; }
    QVariantMap selectedUserInfo() const { return m_selectedUserInfo; }
    HSHttpClient *studentHttpClient() const { return m_studentHttpClient.get(); }
    HSHttpClient *parentsHttpClient() const { return m_parentsHttpClient.get(); }

    // "get_class_contents_teacher_<class id>" and "get_class_contents_student_<class id>", shared with
    // the message centre's contacts book.
    static QString teacherCacheName();
    static QString studentCacheName();

    void requestClassTeacherDataInfo();
    void requestClassStudentDataInfo();
    // The parents of the selected pupil, for a call (0) or a message (1).
    void requestParentsInfoWithOprationType(int type);
    void operationWithResult(const QVariant &answer, int type);
    // A private chat with a teacher (section 0) or a parent (section 1); none with oneself.
    void enterChatViewWithInfo(const QVariantMap &info, int section);
    void callParentWithInfo(const QVariantMap &info);
    void cancelButtonPressed();

    void viewDidLoad() override;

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

    void contactCellClickedAtIndex(QVContactCell *cell, int index) override;

private:
    QVariantMap recordAt(const platform::ui::IndexPath &indexPath) const;
    void loadList(const QString &resource, const QString &cacheName, HSHttpClient *client,
                  const QVariantMap &parameters, QVariantList *contacts);

    QPointer<platform::ui::TableView> m_myTableView;
    QVariantList m_teacherContacts;
    QVariantList m_studentContacts;
    QVariantMap m_selectedUserInfo;
    // The pupil list and the parents look-ups each run on a client of their own, beside the base
    // screen's client that loads the teachers: a look-up never cancels the pupil list.
    std::unique_ptr<HSHttpClient> m_studentHttpClient;
    std::unique_ptr<HSHttpClient> m_parentsHttpClient;
    int m_contactsType = 0;
    BackWithUserId m_backWithUserId;
};
