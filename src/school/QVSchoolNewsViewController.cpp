/*
 * Builds a table below the navigation bar and leaves the loading of its rows to QVListRequest.
 * Each delivered list replaces `m_sourceData` and reloads the table; drawing a row and opening it
 * both look up the record there by row number. `m_newsType` decides the request's parameters and
 * the cache name, so it has to be set before viewDidLoad starts the request.
 */
#include "school/QVSchoolNewsViewController.h"

#include "core/school/QVSchoolNewsTool.h"
#include "region/QVNewsTableViewCell.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVSchoolNewsViewController::QVSchoolNewsViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSchoolNewsViewController::~QVSchoolNewsViewController() = default;

void QVSchoolNewsViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    showBarShadowView(false);
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // The rows draw their own lines; none after the last row.
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setRowHeight(QVNewsTableViewCell::kRowHeight);
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table behind the views the screen already has.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // Comes last because the handler reloads `m_myTableView`, which must exist by the time a list
    // is delivered.
    requestSchoolParentData();
}

void QVSchoolNewsViewController::requestSchoolParentData()
{
    QVListRequest::load(this,
                        {QVSchoolNewsTool::newsPath(), QVSchoolNewsTool::newsListParameters(m_newsType),
                         QVSchoolNewsTool::newsListCacheName(m_newsType)},
                        [this](const QVariant &list, bool) {
                            // A value that cannot be read as a list becomes an empty one, which
                            // empties the table.
                            m_sourceData = list.toList();
                            m_myTableView->reloadData();
                        });
}

int QVSchoolNewsViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_sourceData.size());
}

TableViewCell *QVSchoolNewsViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                          const IndexPath &indexPath)
{
    // The cast relies on this identifier being used for QVNewsTableViewCell objects alone.
    auto *cell = static_cast<QVNewsTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVNewsTableViewCell")));
    if (!cell) {
        cell = new QVNewsTableViewCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        // Added only when a cell is made; a reused cell already has its line and would otherwise
        // gain another on each reuse.
        cell->contentView()->addSubview(QVUserToolView::createLineWithFrame(
            QRectF(10, QVNewsTableViewCell::kRowHeight - 0.5, UtilityFunc::mainScreenSize().width(), 0.5)));
    }
    // A row outside the list yields an empty map instead of failing.
    cell->setViewWithInfo(m_sourceData.value(indexPath.row()).toMap(), false, false);
    return cell;
}

void QVSchoolNewsViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    tabPushViewController(QVScreenRegistry::createByClassName(
        QStringLiteral("QVNociceNewsWebViewController"),
        {{QStringLiteral("newsType"), 2},
         {QStringLiteral("dataInfo"), m_sourceData.value(indexPath.row())}}));
}
