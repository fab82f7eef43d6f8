/*
 * Declares a screen that acts as data source and delegate of its own table, so the table calls
 * back into the same object for row count, height, cells and taps. The callbacks work from one
 * list of titles, filled when the view loads.
 */
#pragma once

#include <QStringList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// "我的云盘": the chooser of the two cloud disks, "学校云盘" and "班级云盘"; a row opens its disk.
class QVCloudGroupViewController : public ZRMyViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 60;

    explicit QVCloudGroupViewController(QObject *parent = nullptr);
    ~QVCloudGroupViewController() override;

    void viewDidLoad() override;

    // Null until viewDidLoad has run; titles() is likewise empty before that.
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QStringList titles() const { return m_titles; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    // One title per row, in view type order: tapping entry 1 opens the disk with view type 1.
    QStringList m_titles;
    platform::ui::TableView *m_myTableView = nullptr;
};
