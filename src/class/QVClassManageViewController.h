/*
 * Declares a screen that serves as data source and delegate of its own table, with read access to
 * the table and the lists behind its rows.
 */
#pragma once

#include <QStringList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// "班级管理": two rows that lead to member review and member management.
class QVClassManageViewController : public ZRMyViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    // Sets the table's row height and also the position of the separator inside each cell, so both
    // follow a change here.
    static constexpr qreal kRowHeight = 50;

    explicit QVClassManageViewController(QObject *parent = nullptr);
    ~QVClassManageViewController() override;

    // Null until viewDidLoad has run; the two lists below are likewise empty until then.
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    const QStringList &titles() const { return m_titles; }
    const QStringList &images() const { return m_images; }

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    platform::ui::TableView *m_myTableView = nullptr;
    // Parallel to m_images: the row number indexes both.
    QStringList m_titles;
    QStringList m_images;
};
