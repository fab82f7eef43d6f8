#pragma once

#include <functional>

#include <QVariantList>
#include <QVariantMap>

#include "account/QVStudentsInfoCellDelegate.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// "我的孩子": the children linked to the signed-in parent (cached first), each marked while a teacher
// has not approved the link. A row opens the child's detail; the photo of an approved child changes
// the photo; swiping removes the link (after "确定删除该孩子？"), after which the app signs in again
// silently so that the session no longer carries the child; the bar's add button adds a child.
class QVMyVirivViewController : public ZRMyViewController,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate,
                                public QVStudentsInfoCellDelegate
{
    Q_OBJECT

public:
    // The silent re-sign-in after a removal: runs it and calls `done` with its result.
    using ReSignIn = std::function<void(std::function<void(bool success)> done)>;

    explicit QVMyVirivViewController(QObject *parent = nullptr);
    ~QVMyVirivViewController() override;

    // The application delegate's silent sign-in unless a test sets another.
    void setReSignIn(ReSignIn reSignIn) { m_reSignIn = std::move(reSignIn); }

    void requestCurrentStudents();
    void addVirivClick();
    void sureDeleteVirivWithData(const QVariantMap &data);
    void changeHeadImage();

    platform::ui::TableView *table() const { return m_table; }
    const QVariantList &studentsData() const { return m_studentsData; }
    QVariantMap selectedStudentInfo() const { return m_selectedStudentInfo; }

    void viewDidLoad() override;

    void studentCell(QVStudentsInfoCell *cell, int type) override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    void tableViewCommitEditingStyle(platform::ui::TableView *tableView,
                                     platform::ui::TableViewCell::EditingStyle style,
                                     const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void removed();

    platform::ui::TableView *m_table = nullptr;
    QVariantList m_studentsData;
    QVariantMap m_selectedStudentInfo;
    ReSignIn m_reSignIn;
};
