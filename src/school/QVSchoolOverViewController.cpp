/*
 * Lists the school's overview articles as cards in a single flat table. Loading the view builds
 * the table and then starts the request, whose handler replaces m_sourceData and reloads; row
 * count, cells and taps index that same list. A tapped card passes its record's id to the article
 * detail screen, which this screen pushes itself.
 */
#include "school/QVSchoolOverViewController.h"

#include "core/VariantValue.h"
#include "core/school/QVSchoolNewsTool.h"
#include "region/QVOverViewCell.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"

using namespace platform::ui;

QVSchoolOverViewController::QVSchoolOverViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSchoolOverViewController::~QVSchoolOverViewController() = default;

void QVSchoolOverViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    showBarShadowView(false);
    const QRectF bounds = view()->bounds();
    // Starts below the navigation bar and is shorter by the bar's height, so its bottom edge meets
    // the view's.
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVOverViewCell::kRowHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table beneath the subviews the view already has, so it cannot cover them.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // Comes last because the handler reloads m_myTableView, and a cached list may reach it early.
    requestSchoolOverViewInfo();
}

void QVSchoolOverViewController::requestSchoolOverViewInfo()
{
    QVListRequest::load(this,
                        {QVSchoolNewsTool::newsPath(), QVSchoolNewsTool::overViewParameters(),
                         QVSchoolNewsTool::overViewCacheName()},
                        [this](const QVariant &list, bool) {
                            // The handler treats a cached and a fresh list alike, ignoring the
                            // flag; each replaces the former one, so records are not doubled when
                            // both arrive. A value that cannot be read as a list empties the
                            // table.
                            m_sourceData = list.toList();
                            m_myTableView->reloadData();
                        });
}

int QVSchoolOverViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_sourceData.size());
}

TableViewCell *QVSchoolOverViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                          const IndexPath &indexPath)
{
    auto *cell = static_cast<QVOverViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVOverViewCell")));
    if (!cell) {
        // Only the look that is the same for each card is set here; a reused cell keeps it and
        // just receives its new record below.
        cell = new QVOverViewCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->contentView()->setBackgroundColor(Qt::transparent);
    }
    cell->setViewWithInfo(m_sourceData.value(indexPath.row()).toMap(), 1);
    return cell;
}

void QVSchoolOverViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The row is the index into m_sourceData, as in the cell method, so both must change together
    // if the order ever differs.
    const QVariantMap record = m_sourceData.value(indexPath.row()).toMap();
    tabPushViewController(QVScreenRegistry::createByClassName(
        QStringLiteral("QVNewsDetailViewController"),
        {{QStringLiteral("dataId"), VariantValue::integerValue(record.value(QStringLiteral("id")))},
         {QStringLiteral("newsType"), 1}}));
}
