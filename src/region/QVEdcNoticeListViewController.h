#pragma once

#include "region/QVRegionListPage.h"

// The notices of the current bureau's region. It never shows a progress indicator; only a list answer
// replaces the shown notices and the cached ones. A tap opens the news web page as a regional notice.
class QVEdcNoticeListViewController : public QVRegionListPage
{
    Q_OBJECT

public:
    explicit QVEdcNoticeListViewController(QObject *parent = nullptr);
    ~QVEdcNoticeListViewController() override;

    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

protected:
    QVListRequest::Request listRequest() const override;
    qreal rowHeight() const override;
};
