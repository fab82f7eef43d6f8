#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// "成员管理": the students of the current class (cached first); a student opens the student's detail
// with the parents linked to it, and the list loads again when that screen reports a change.
class QVParentsManageViewController : public ZRMyViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVParentsManageViewController(QObject *parent = nullptr);
    ~QVParentsManageViewController() override;

    void requestClassStudentData();

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    const QVariantList &data() const { return m_data; }

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_data;
};
