#pragma once

#include "region/QVRegionListPage.h"

// The bureau's overview articles (news of type 0) as large picture cards; a card opens the news web
// page as regional news.
class QVEdcOverViewController : public QVRegionListPage
{
    Q_OBJECT

public:
    explicit QVEdcOverViewController(QObject *parent = nullptr);
    ~QVEdcOverViewController() override;

    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

protected:
    QVListRequest::Request listRequest() const override;
    qreal rowHeight() const override;
};
