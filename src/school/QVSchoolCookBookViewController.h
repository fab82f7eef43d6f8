#pragma once

#include <QPointer>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// The school's cookbook, a page made to sit inside the school tab: one row per entry, the dish icons
// taking turns. It has no bar of its own; a row opens the entry's detail page through the host.
class QVSchoolCookBookViewController : public ZRMyViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kRows = 100;
    static constexpr qreal kRowHeight = 50;
    static constexpr const char *kReuseIdentifier = "MyNewsCell";
    // The detail page's kind of a cookbook entry.
    static constexpr int kCookDetailType = 2;

    explicit QVSchoolCookBookViewController(QObject *parent = nullptr);
    ~QVSchoolCookBookViewController() override;

    ZRMyViewController *schoolParentViewController() const { return m_schoolParentViewController; }
    void setSchoolParentViewController(ZRMyViewController *host) { m_schoolParentViewController = host; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList cookbookData() const { return m_cookbookData; }
    static QString cacheName();
    // The icon of row `row`: "cook_icon1" on even rows, "cook_icon2" on odd ones.
    static QString iconName(int row);

    void viewDidLoad() override;

    void requestSchoolCookBookInfo();

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    QPointer<ZRMyViewController> m_schoolParentViewController;
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_cookbookData;
};
