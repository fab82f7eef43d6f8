#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// The school overview: the school's overview articles as large picture cards, shown from the cache
// first and then as the server answers; a card opens the article's detail page.
class QVSchoolOverViewController : public ZRMyViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVSchoolOverViewController(QObject *parent = nullptr);
    ~QVSchoolOverViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList sourceData() const { return m_sourceData; }

    // Shows the cached list, then asks the server for the current one.
    void requestSchoolOverViewInfo();

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_sourceData;
};
