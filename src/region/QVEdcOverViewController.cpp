/*
 * Fills a region list page with the bureau's articles of type 0, drawn as cards. The bureau id
 * read at request time goes into both the query and the cache entry. Cells and taps look up their
 * record in sourceData by row, and a tap passes that record whole to the web page.
 */
#include "region/QVEdcOverViewController.h"

#include "core/QVUserTool.h"
#include "core/region/QVRegionListCache.h"
#include "region/QVOverViewCell.h"

using namespace platform::ui;

QVEdcOverViewController::QVEdcOverViewController(QObject *parent) : QVRegionListPage(parent) {}

QVEdcOverViewController::~QVEdcOverViewController() = default;

QVListRequest::Request QVEdcOverViewController::listRequest() const
{
    const QString bureau = QVUserTool::currentEducationId();
    return {QStringLiteral("rest/news"),
            {{QStringLiteral("type"), 0},
             {QStringLiteral("educationId"), bureau},
             {QStringLiteral("page"), 0},
             {QStringLiteral("rows"), 100}},
            QVRegionListCache::overview(bureau)};
}

qreal QVEdcOverViewController::rowHeight() const
{
    return QVOverViewCell::kRowHeight;
}

TableViewCell *QVEdcOverViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                       const IndexPath &indexPath)
{
    // The static_cast does no check, so this identifier must belong to QVOverViewCell alone within
    // the table.
    auto *cell = static_cast<QVOverViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVOverViewCell")));
    if (!cell) {
        cell = new QVOverViewCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        // Cell and content view are both made clear, as either one left opaque would cover the
        // page background around the card.
        cell->setBackgroundColor(Qt::transparent);
        cell->contentView()->setBackgroundColor(Qt::transparent);
    }
    cell->setViewWithInfo(sourceData().value(indexPath.row()).toMap(), 0);
    return cell;
}

void QVEdcOverViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    pushPage(
        QStringLiteral("QVNociceNewsWebViewController"),
        {{QStringLiteral("newsType"), 0}, {QStringLiteral("dataInfo"), sourceData().value(indexPath.row())}});
}
