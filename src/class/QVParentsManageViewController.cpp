/*
 * Shows the students of the current class in a table and opens a detail screen for the one tapped.
 * viewDidLoad builds the table and starts the load; each list delivered replaces m_data and
 * reloads the table, whose row count and cells come from m_data alone. The detail screen receives
 * the tapped record and a callback that runs the same load again.
 */
#include "class/QVParentsManageViewController.h"

#include <QPointer>

#include "class/QVUserImageNameCell.h"
#include "core/class/QVClassTabTool.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"

using namespace platform::ui;

QVParentsManageViewController::QVParentsManageViewController(QObject *parent) : ZRMyViewController(parent) {}

QVParentsManageViewController::~QVParentsManageViewController() = default;

void QVParentsManageViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("成员管理"));
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVUserImageNameCell::kRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Inserted at the bottom of the stack, so that subviews the view already has stay above the
    // table.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    requestClassStudentData();
}

void QVParentsManageViewController::requestClassStudentData()
{
    // The callback replaces the whole list instead of appending, so a cached list followed by the
    // server's one leaves no student twice.
    QVListRequest::load(this,
                        {QVClassTabTool::studentsPath(), QVClassTabTool::studentsParameters(),
                         QVClassTabTool::studentsCacheName()},
                        [this](const QVariant &list, bool) {
                            m_data = list.toList();
                            m_myTableView->reloadData();
                        });
}

int QVParentsManageViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_data.size());
}

TableViewCell *QVParentsManageViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                             const IndexPath &indexPath)
{
    auto *cell = static_cast<QVUserImageNameCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVUserImageNameCell")));
    if (!cell)
        cell = new QVUserImageNameCell();
    // value() gives an invalid variant for a row beyond the list, which becomes an empty map
    // instead of an out-of-range access.
    cell->setView2WithInfo(m_data.value(indexPath.row()).toMap());
    return cell;
}

void QVParentsManageViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                     const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    ZRMyViewController *detail = QVScreenRegistry::createByClassName(
        QStringLiteral("QVMemberAndVirivManagerViewController"),
        {{QStringLiteral("data"), m_data.value(indexPath.row())}, {QStringLiteral("aType"), 1}});
    // Without a screen from the registry the tap only deselects the row.
    if (!detail)
        return;
    // The detail screen holds the callback and may outlive this page; the pointer turns null when
    // the page is destroyed.
    const QPointer<QVParentsManageViewController> self(this);
    detail->setNeedRefresh([self] {
        if (self)
            self->requestClassStudentData();
    });
    tabPushViewController(detail);
}
