#pragma once

#include <functional>

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class QVGridLinesView;
namespace platform::ui {
class Label;
}

// The records tab of the health screen: a table of the pupil's records (date, height, weight) under a
// header of the three column titles. Tapping a row offers "删除"; a deletion tells the health screen to
// reload its records first and then drops the row from this list's own copy.
class QVHealthDataListViewController : public ZRMyViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 25;
    static constexpr int kColumnTagBase = 100;

    explicit QVHealthDataListViewController(QObject *parent = nullptr);
    ~QVHealthDataListViewController() override;

    QVariantList healthData() const { return m_healthData; }
    // Keeps the list and reloads the table.
    void setHealthData(const QVariantList &data);
    std::function<void()> refreshHealthData() const { return m_refreshHealthData; }
    void setRefreshHealthData(std::function<void()> refresh) { m_refreshHealthData = std::move(refresh); }
    platform::ui::TableView *myTableView() const { return m_myTableView; }

    void viewDidLoad() override;
    void deleteHealthDataWithIndex(int index);
    // A column label of the table (0 date, 1 height, 2 weight), tagged 100 + column.
    platform::ui::Label *contentLabelWithIndex(int column) const;
    QVGridLinesView *gridLinesOfRow(bool header) const;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    qreal screenWidth() const;

    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_healthData;
    std::function<void()> m_refreshHealthData;
};
