/*
 * Fills a region list page with the bureau's consultations and opens one by its id. The bureau id
 * is read when the request is built and goes into both the query and the cache entry. Cells and
 * taps share sourceData, looked up by row.
 */
#include "region/QVEducationAdviceViewController.h"

#include "core/QVUserTool.h"
#include "core/region/QVRegionListCache.h"
#include "region/QVAdviceTableViewCell.h"

using namespace platform::ui;

QVEducationAdviceViewController::QVEducationAdviceViewController(QObject *parent) : QVRegionListPage(parent)
{
}

QVEducationAdviceViewController::~QVEducationAdviceViewController() = default;

QVListRequest::Request QVEducationAdviceViewController::listRequest() const
{
    const QString bureau = QVUserTool::currentEducationId();
    // Asks for a single page of up to 500 rows; no later page is requested here.
    return {
        QStringLiteral("rest/advice"),
        {{QStringLiteral("educationId"), bureau}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), 500}},
        QVRegionListCache::adviceList(bureau)};
}

qreal QVEducationAdviceViewController::rowHeight() const
{
    return QVAdviceTableViewCell::kRowHeight;
}

TableViewCell *QVEducationAdviceViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                               const IndexPath &indexPath)
{
    auto *cell = static_cast<QVAdviceTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVAdviceTableViewCell")));
    if (!cell) {
        cell = new QVAdviceTableViewCell();
        // Gray gives the row a visible highlight when tapped, which is why the tap handler has to
        // deselect it.
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
    }
    cell->setViewWithInfo(sourceData().value(indexPath.row()).toMap());
    return cell;
}

void QVEducationAdviceViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                       const IndexPath &indexPath)
{
    // Clears the highlight first, so the row is not still marked when the user comes back.
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Only the id is passed on, not the record as the news lists do, so the detail page gets
    // nothing else from this row.
    pushPage(QStringLiteral("QVAdviceDetailViewController"),
             {{QStringLiteral("adviceId"),
               sourceData().value(indexPath.row()).toMap().value(QStringLiteral("id"))}});
}
