/*
 * Shows the upload queue's records as a table and passes the user's batch and delete choices back
 * to the queue. m_dataArr is a sorted copy of the queue's entries, and the table's row numbers are
 * positions in it, so a change to the array has to be followed by a reload. Cells take their state
 * from the queue each time they are filled, which is why pausing or starting everything needs a
 * reload but no new copy. Reports from the queue either rebuild the list, after a failure, or set
 * a flag that is read when the screen disappears.
 */
#include "resources/QVUploadListViewController.h"

#include <algorithm>

#include <QPointer>

#include "core/VariantValue.h"
#include "resources/QVUploadHndler.h"
#include "resources/QVUploadListTableViewCell.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLook.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

QVUploadListViewController::QVUploadListViewController(QObject *parent) : ZRMyViewController(parent) {}

QVUploadListViewController::~QVUploadListViewController()
{
    // No transfer reports to a row of this screen any more.
    QVUploadHndler::sharedUploadHndler().clearAllProgressDelegate();
}

void QVUploadListViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(kTitle));
    setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(QString::fromUtf8(kBatchTitle), this,
                                                                        [this] { deleteButtonPressed(); }));
    view()->setBackgroundColor(Qt::white);
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVUploadListTableViewCell::kRowHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    // The table exists and has its data source by now, so this first read also fills it.
    getSourceDataAndRefresh();
    QVUploadHndler::sharedUploadHndler().setProgressDelegate(this);
}

void QVUploadListViewController::viewWillDisappear(bool animated)
{
    ZRMyViewController::viewWillDisappear(animated);
    // Two things are needed: an upload finished while this screen was listening, and the opener
    // left a block to call.
    if (m_isRefresh && needRefresh())
        needRefresh()();
}

void QVUploadListViewController::getSourceDataAndRefresh()
{
    QVariantList entries = QVUploadHndler::sharedUploadHndler().allEntries();
    // Dates are compared as text, so the order is by time only for texts that sort that way:
    // "2024-03-02" comes before "2024-02-28" here. The sort is stable, so entries with equal dates
    // keep the order in which the queue gave them.
    std::stable_sort(entries.begin(), entries.end(), [](const QVariant &a, const QVariant &b) {
        return VariantValue::textValue(a.toMap().value(QStringLiteral("date"))) >
               VariantValue::textValue(b.toMap().value(QStringLiteral("date")));
    });
    m_dataArr = entries;
    // The method is public and may be called before viewDidLoad() has made the table; the entries
    // are then kept for the table's first load.
    if (m_myTableView)
        m_myTableView->reloadData();
}

void QVUploadListViewController::deleteButtonPressed()
{
    // The sheet's answer comes later, and the screen may be gone by then; the guarded pointer is
    // null in that case and the choice is dropped.
    QPointer<QVUploadListViewController> self(this);
    ZRActionSheet::showWithTitles(
        {QStringLiteral("全部中断"), QStringLiteral("全部开始"), QStringLiteral("清空记录")},
        [self](int index) {
            if (self)
                self->batchActionChosen(index);
        });
}

void QVUploadListViewController::batchActionChosen(int index)
{
    QVUploadHndler &queue = QVUploadHndler::sharedUploadHndler();
    // The numbers are the positions of the titles in deleteButtonPressed(), so reordering the
    // sheet means reordering these cases. Pausing or starting all keeps the rows and refills their
    // cells, while clearing the records changes the list itself and reads it anew. An index beyond
    // the three does nothing.
    switch (index) {
    case 0:
        queue.clearCurAllTask();
        m_myTableView->reloadData();
        break;
    case 1:
        queue.startCurAllTask();
        m_myTableView->reloadData();
        break;
    case 2:
        queue.clearAllRecords();
        getSourceDataAndRefresh();
        break;
    default:
        break;
    }
}

void QVUploadListViewController::deleteEntryAtRow(int row)
{
    // A row of -1 arrives here when the delete alert no longer finds its entry.
    if (row < 0 || row >= m_dataArr.size())
        return;
    // The queue gets the entry before the array drops it: after removeAt() the same row number
    // would name the next entry.
    QVUploadHndler::sharedUploadHndler().deleteUploadEntry(m_dataArr.at(row).toMap());
    m_dataArr.removeAt(row);
    m_myTableView->reloadData();
}

void QVUploadListViewController::uploadFailed()
{
    // The whole list is read again because a failure changes what the archives hold.
    getSourceDataAndRefresh();
}

void QVUploadListViewController::uploadATaskFinished()
{
    // Only remembered here; viewWillDisappear() acts on it. The row itself learns of its end
    // through its own progress reports.
    m_isRefresh = true;
}

int QVUploadListViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_dataArr.size());
}

TableViewCell *QVUploadListViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                          const IndexPath &indexPath)
{
    // The cast gives null both when there is no cell to reuse and when the cell is of another
    // class; either way a new one is made at the table's current width.
    auto *cell = qobject_cast<QVUploadListTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVUploadListTableViewCell::kReuseIdentifier)));
    if (!cell)
        cell = new QVUploadListTableViewCell(tableView->frame().width());
    // value() gives an empty entry for a row past the end, where at() would be out of bounds.
    cell->setViewWithData(m_dataArr.value(indexPath.row()).toMap());
    return cell;
}

std::optional<qreal> QVUploadListViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                  const IndexPath &)
{
    return QVUploadListTableViewCell::kRowHeight;
}

void QVUploadListViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                  const IndexPath &indexPath)
{
    // A tap has no action of its own, so the row only loses its highlight.
    tableView->deselectRowAtIndexPath(indexPath, true);
}

bool QVUploadListViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return true;
}

void QVUploadListViewController::tableViewCommitEditingStyle(TableView *, TableViewCell::EditingStyle style,
                                                             const IndexPath &indexPath)
{
    if (style != TableViewCell::EditingStyle::Delete)
        return;
    QPointer<QVUploadListViewController> self(this);
    // The entry is copied, not its row number. If a failed upload rebuilds the list while the
    // alert is open, the entry may move from row 3 to row 4 and is still found. The search
    // compares whole maps, so an entry whose content changed meanwhile gives -1 and nothing is
    // deleted.
    const QVariantMap entry = m_dataArr.value(indexPath.row()).toMap();
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, entry](int buttonIndex) {
            // Index 0 is "确定", the first title in the list below.
            if (!self || buttonIndex != 0)
                return;
            // The rows may have moved while the alert was up: the entry is found again.
            self->deleteEntryAtRow(int(self->m_dataArr.indexOf(entry)));
        },
        QStringLiteral("提示"), QStringLiteral("确定删除该资料？"), QString(),
        {QStringLiteral("确定"), QStringLiteral("取消")});
}
