/*
 * Declares the consultation list, which supplies the request, row height, cells and tap handling
 * to the shared region list page.
 */
#pragma once

#include "region/QVRegionListPage.h"

// The bureau's public consultations; a row opens the consultation's detail.
class QVEducationAdviceViewController : public QVRegionListPage
{
    Q_OBJECT

public:
    explicit QVEducationAdviceViewController(QObject *parent = nullptr);
    ~QVEducationAdviceViewController() override;

    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    // Needs the table as well as the row, because the selection is cleared before the detail page
    // opens.
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

protected:
    QVListRequest::Request listRequest() const override;
    qreal rowHeight() const override;
};
