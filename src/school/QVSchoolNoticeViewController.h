#pragma once

#include <QPointer>
#include <QVariant>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
}

// The school's notices by day (pinned ones first, under "置顶"; today's under "今天"), a page made to
// sit inside a host screen: it has no bar of its own and pushes what it opens through its host. A
// row opens the notice; a school administrator also gets a button that opens the notice composer.
// The first load shows the cached list before the server answers; a pull asks the server only.
class QVSchoolNoticeViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kRows = 500;
    static constexpr qreal kAddButtonSide = 50;

    explicit QVSchoolNoticeViewController(QObject *parent = nullptr);
    ~QVSchoolNoticeViewController() override;

    ZRMyViewController *schoolParentViewController() const { return m_schoolParentViewController; }
    void setSchoolParentViewController(ZRMyViewController *host) { m_schoolParentViewController = host; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *addButton() const { return m_addButton; }
    QVariantList newsDataInfo() const { return m_newsDataInfo; }

    // The request's cache name: one per school.
    static QString cacheName();

    void viewDidLoad() override;
    // Asks the server for the list; with `useCache`, a cached list shows first.
    void requestSchoolNoticeInfoUseCache(bool useCache);
    // Groups a list answer by day; any other answer changes nothing.
    void dealNoticeDataWithData(const QVariant &data);
    // Opens the composer of a school notice.
    void postNoticeButtonPressed();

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

private:
    QVariantList rowsOfSection(int section) const;
    void pushOnHost(ZRMyViewController *screen);

    QPointer<ZRMyViewController> m_schoolParentViewController;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_addButton = nullptr;
    QVariantList m_newsDataInfo;
};
