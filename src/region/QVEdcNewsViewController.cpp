/*
 * Fills a region list page with one bureau's news of a single type. The request, the row height
 * and the cells come from the overrides here, while the rows themselves are read from sourceData,
 * so the row index is what ties a cell or a tap to its record. m_newsType steers the request, the
 * cache entry and the look of the cells, and so has to be set before the request is built.
 */
#include "region/QVEdcNewsViewController.h"

#include "core/QVUserTool.h"
#include "core/region/QVRegionListCache.h"
#include "region/QVNewsTableViewCell.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;

QVEdcNewsViewController::QVEdcNewsViewController(QObject *parent) : QVRegionListPage(parent) {}

QVEdcNewsViewController::~QVEdcNewsViewController() = default;

QVListRequest::Request QVEdcNewsViewController::listRequest() const
{
    // Bureau and type go into the cache entry as well as the query, so a cached list is looked up
    // for the same pair that is requested.
    const QString bureau = QVUserTool::currentEducationId();
    return {QStringLiteral("rest/news/v2"),
            {{QStringLiteral("educationId"), bureau},
             {QStringLiteral("type"), m_newsType},
             {QStringLiteral("page"), 0},
             {QStringLiteral("rows"), 100}},
            QVRegionListCache::newsList(m_newsType, bureau)};
}

qreal QVEdcNewsViewController::rowHeight() const
{
    return QVNewsTableViewCell::kRowHeight;
}

void QVEdcNewsViewController::showList(const QVariantList &list, bool cached)
{
    QVRegionListPage::showList(list, cached);
    // The tip follows the rows shown: a cached list first, then the server's. It lies on the table (white,
    // over the whole page below the bar), where the screen's usual place behind everything would hide it,
    // as high on the screen as the other lists' tips.
    UIView_QVLayer::noneDataTipShow(myTableView(), list.isEmpty(), QString::fromUtf8(kNoDataText),
                                    UIViewController_ZRPOP::kNoneDataTipDefaultY -
                                        myTableView()->frame().top());
}

TableViewCell *QVEdcNewsViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                       const IndexPath &indexPath)
{
    auto *cell = static_cast<QVNewsTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVNewsTableViewCell")));
    if (!cell) {
        // The divider is added only when a cell is created, since adding it on reuse would pile up
        // lines. It fills y 76.5 to 77.
        cell = new QVNewsTableViewCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->addSubview(
            QVUserToolView::createLineWithFrame(QRectF(10, 76.5, view()->bounds().width(), 0.5)));
    }
    // QList::value gives an invalid variant for a row outside the list, so the cell then gets an
    // empty map.
    cell->setViewWithInfo(sourceData().value(indexPath.row()).toMap(), true, m_newsType == kExamNewsType);
    return cell;
}

void QVEdcNewsViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    pushPage(
        QStringLiteral("QVNociceNewsWebViewController"),
        {{QStringLiteral("newsType"), 0}, {QStringLiteral("dataInfo"), sourceData().value(indexPath.row())}});
}
