/*
 * Fills a region list page with the notices of the current region. Unlike the pages keyed by the
 * bureau's id, it takes the numeric region code for both the query and the cache entry. Cells and
 * taps read the same sourceData by row, so a tap hands on the whole record the cell was filled
 * from.
 */
#include "region/QVEdcNoticeListViewController.h"

#include "core/QVUserTool.h"
#include "core/region/QVRegionListCache.h"
#include "region/QVNewsTableViewCell.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVEdcNoticeListViewController::QVEdcNoticeListViewController(QObject *parent) : QVRegionListPage(parent) {}

QVEdcNoticeListViewController::~QVEdcNoticeListViewController() = default;

QVListRequest::Request QVEdcNoticeListViewController::listRequest() const
{
    const qint64 region = QVUserTool::currentEducationRegionId();
    QVListRequest::Request request{
        QStringLiteral("rest/notice"),
        {{QStringLiteral("region"), region}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), 200}},
        QVRegionListCache::noticeList(region)};
    // Set on the named request before it is returned, because the braces above fill only the path,
    // the parameters and the cache entry.
    request.neverShowHUD = true;
    return request;
}

qreal QVEdcNoticeListViewController::rowHeight() const
{
    return QVNewsTableViewCell::kRowHeight;
}

TableViewCell *QVEdcNoticeListViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                             const IndexPath &indexPath)
{
    auto *cell = static_cast<QVNewsTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVNewsTableViewCell")));
    if (!cell) {
        // Everything that stays the same from row to row is set up once here; a reused cell skips
        // this block and only gets new content below.
        cell = new QVNewsTableViewCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->addSubview(
            QVUserToolView::createLineWithFrame(QRectF(10, 76.5, view()->bounds().width(), 0.5)));
    }
    cell->setNoticeViewWithInfo(sourceData().value(indexPath.row()).toMap(), true);
    return cell;
}

void QVEdcNoticeListViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The newsType of 1 marks the record as a notice; the news lists pass 0 to the same page.
    pushPage(
        QStringLiteral("QVNociceNewsWebViewController"),
        {{QStringLiteral("newsType"), 1}, {QStringLiteral("dataInfo"), sourceData().value(indexPath.row())}});
}
