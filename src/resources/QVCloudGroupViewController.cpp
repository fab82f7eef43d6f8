/*
 * Puts up a table below the navigation bar, with one row for each entry in a title list, and opens
 * a disk screen when a row is tapped. The row index is the only link between the steps: it picks
 * the title in the cell callback, and the tap callback passes the same number on as the view type
 * of the new screen. viewDidLoad fills the titles before it connects the table, so a row query
 * from the table finds them in place.
 */
#include "resources/QVCloudGroupViewController.h"

#include "core/resources/QVCloudFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "resources/QVCloudDiskViewController.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVCloudGroupViewController::QVCloudGroupViewController(QObject *parent) : ZRMyViewController(parent) {}

QVCloudGroupViewController::~QVCloudGroupViewController() = default;

void QVCloudGroupViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("我的云盘"));
    // The order matters: position 0 has to be the school disk and position 1 the class disk,
    // because the position becomes the view type when a row is tapped.
    m_titles = {QVCloudFile::title(QVCloudFile::SchoolDisk), QVCloudFile::title(QVCloudFile::ClassDisk)};
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 places the table behind the subviews the view already has, so it does not cover
    // them.
    view()->insertSubviewAtIndex(m_myTableView, 0);
}

int QVCloudGroupViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_titles.size());
}

std::optional<qreal> QVCloudGroupViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                  const IndexPath &)
{
    return kRowHeight;
}

TableViewCell *QVCloudGroupViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                          const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVCloudGroupCell"));
    // Fixed styling is set once, when the cell is made; a reused cell keeps it and needs only its
    // text replaced.
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("QVCloudGroupCell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->textLabel()->setFont(Label::systemFont(14));
        cell->textLabel()->setTextColor(Qt::darkGray);
    }
    // value() gives an empty string for a row outside the list, where operator[] would assert.
    cell->textLabel()->setText(m_titles.value(indexPath.row()));
    return cell;
}

void QVCloudGroupViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                  const IndexPath &indexPath)
{
    // Clears the highlight now, so the row is not still marked when the user comes back.
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto *disk = new QVCloudDiskViewController;
    disk->setViewType(indexPath.row());
    tabPushViewController(disk);
}
