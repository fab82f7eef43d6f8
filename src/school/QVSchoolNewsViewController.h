#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// The school news list: compact rows with picture, title, summary and date, shown from the cache
// first and then as the server answers; a row opens the item's news page. The opener sets the kind
// of news (`newsType`: 0 the parents' news, 1 the school's).
class QVSchoolNewsViewController : public ZRMyViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int newsType READ newsType WRITE setNewsType)

public:
    explicit QVSchoolNewsViewController(QObject *parent = nullptr);
    ~QVSchoolNewsViewController() override;

    int newsType() const { return m_newsType; }
    void setNewsType(int newsType) { m_newsType = newsType; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList sourceData() const { return m_sourceData; }

    // Shows the cached list, then asks the server for the current one.
    void requestSchoolParentData();

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    int m_newsType = 0;
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_sourceData;
};
