/*
 * Lists the files of one view type and lets each row download, pause, resume, open or delete its
 * local copy. A row's look is rebuilt from two sources: the disk, through QVCloudFile::localState,
 * and the downloader kept under its nameFile in m_downloaderManager. The cell's button state
 * decides what a press on the button does: 0 and 2 start a transfer, 1 pauses it, 3 opens the
 * copy. Progress travels the other way, from the downloader to whichever cell shows that nameFile.
 */
#include "resources/QVCloudDiskViewController.h"

#include <QFile>
#include <QUrl>

#include "core/resources/QVCloudFile.h"
#include "core/resources/QVCloudFileDownloader.h"
#include "core/resources/QVDownloadHndler.h"
#include "resources/QVDownloadCell.h"
#include "resources/QVDownloadedFileOpener.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

QVCloudDiskViewController::QVCloudDiskViewController(QObject *parent) : ZRMyViewController(parent) {}

QVCloudDiskViewController::~QVCloudDiskViewController()
{
    // No transfer outlives the screen; the parts stay for next time.
    for (const QPointer<QVCloudFileDownloader> &downloader : std::as_const(m_downloaderManager))
        if (downloader && downloader->isDownloading())
            downloader->pauseDownLoad();
}

// Each downloader is handed the engine when it is created, so a different m_engine reaches only
// those made afterwards.
QVDownloadHndler &QVCloudDiskViewController::engine()
{
    return m_engine ? *m_engine : QVDownloadHndler::sharedDownloadHndler();
}

void QVCloudDiskViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const QString title = QVCloudFile::title(m_viewType);
    if (!title.isEmpty())
        setNaviBarTitle(title);
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(Qt::white);
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // Comes last because the answer's handler reloads m_myTableView, which has to exist by then.
    requestDownloadData();
}

void QVCloudDiskViewController::requestDownloadData()
{
    // For a view type with no cache name nothing is requested, and the table stays empty.
    const QString cacheName = QVCloudFile::cacheName(m_viewType);
    if (cacheName.isEmpty())
        return;
    QVListRequest::load(
        this, {QStringLiteral("rest/download"), QVCloudFile::requestParameters(m_viewType), cacheName},
        [this](const QVariant &list, bool cached) { showFiles(list.toList(), cached); });
}

void QVCloudDiskViewController::showFiles(const QVariantList &files, bool cached)
{
    m_downloadData = files;
    m_myTableView->reloadData();
    // An empty cached list does not settle that there are no files, so the tip waits for the
    // server's answer.
    if (!cached)
        UIViewController_ZRPOP::noneDataTipShow(this, m_downloadData.isEmpty(),
                                                QString::fromUtf8(kNoDataText));
}

int QVCloudDiskViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_downloadData.size());
}

std::optional<qreal> QVCloudDiskViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                 const IndexPath &)
{
    return QVDownloadCell::kRowHeight;
}

TableViewCell *QVCloudDiskViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    auto *cell = static_cast<QVDownloadCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(QVDownloadCell::kReuseIdentifier)));
    if (!cell) {
        cell = new QVDownloadCell(tableView->bounds().width());
        cell->setDelegate(this);
    }
    const QVariantMap record = m_downloadData.value(indexPath.row()).toMap();
    cell->setViewWithInfo(record, indexPath.row());
    // Read afresh each time a cell is filled, so a row scrolled back into view catches up on
    // progress it missed.
    const QVCloudFile::LocalState local = QVCloudFile::localState(record);
    if (local.downloaded) {
        cell->setProgressValue(1.0);
    } else if (local.hasPart) {
        cell->setProgressValue(local.progress, false);
        // Passing false keeps scrolling from creating downloaders; null means this screen holds
        // none for the file.
        QVCloudFileDownloader *downloader = downloaderForRecord(record, false);
        // A part without a running transfer shows 2, from which a press starts it again.
        cell->setButtonState(downloader && downloader->isDownloading() ? 1 : 2);
        if (downloader && downloader->hasFailed())
            cell->showDownloadFailed();
    } else {
        QVCloudFileDownloader *downloader = downloaderForRecord(record, false);
        if (downloader && downloader->isDownloading()) {
            // Queued, or started without a byte yet.
            cell->setProgressValue(0.0);
            cell->setButtonState(1);
        } else {
            cell->setProgressValue(0.0);
            if (downloader && downloader->hasFailed())
                cell->showDownloadFailed();
        }
    }
    return cell;
}

QVCloudFileDownloader *QVCloudDiskViewController::downloaderForRecord(const QVariantMap &record, bool create)
{
    const QString nameFile = record.value(QStringLiteral("nameFile")).toString();
    // A downloader that has been deleted reads as null through its QPointer and counts as missing,
    // so with create set a new one takes its place.
    QVCloudFileDownloader *downloader = m_downloaderManager.value(nameFile);
    if (downloader || !create)
        return downloader;
    downloader = new QVCloudFileDownloader(engine(), record, this);
    // The progress goes to whichever row shows the file now.
    downloader->setProgressHandler([this, nameFile](double progress, bool stopped) {
        // Looked up by name at each report, as a new list may have moved the file to another row
        // or dropped it.
        const int row = rowOfNameFile(nameFile);
        if (row < 0)
            return;
        // When the table has no cell for the row, the report is dropped.
        auto *cell = qobject_cast<QVDownloadCell *>(m_myTableView->cellForRowAtIndexPath(IndexPath(0, row)));
        if (!cell)
            return;
        if (stopped)
            cell->downloadStopped(progress);
        else
            cell->setProgressValue(progress, progress < 1.0);
    });
    m_downloaderManager.insert(nameFile, downloader);
    return downloader;
}

// Returns the first match, or -1 when the name is not listed.
int QVCloudDiskViewController::rowOfNameFile(const QString &nameFile) const
{
    for (int row = 0; row < m_downloadData.size(); ++row)
        if (m_downloadData.at(row).toMap().value(QStringLiteral("nameFile")).toString() == nameFile)
            return row;
    return -1;
}

void QVCloudDiskViewController::downCell(QVDownloadCell *cell)
{
    const IndexPath indexPath = m_myTableView->indexPathForCell(cell);
    if (indexPath.row() < 0 || indexPath.row() >= m_downloadData.size())
        return;
    const QVariantMap record = m_downloadData.at(indexPath.row()).toMap();
    switch (cell->buttonState()) {
    case 1:
        if (QVCloudFileDownloader *downloader = downloaderForRecord(record, false))
            downloader->pauseDownLoad();
        cell->setButtonState(2);
        break;
    case 3:
        // A name that safeBaseName refuses yields no path, so nothing is opened.
        if (const std::optional<QString> name =
                QVCloudFile::safeBaseName(record.value(QStringLiteral("nameFile")))) {
            const QUrl address = QUrl::fromLocalFile(QVCloudFile::copyPath(*name));
            if (address.isValid() && address.isLocalFile())
                QVDownloadedFileOpener::openFile(this, address);
        }
        break;
    case 0:
    case 2:
        // The button changes only if startDownload returns true; otherwise it stays at 0 or 2 and
        // the next press tries again.
        if (QVCloudFileDownloader *downloader = downloaderForRecord(record, true);
            downloader->startDownload())
            cell->setButtonState(1);
        break;
    default:
        break;
    }
}

void QVCloudDiskViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                 const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto *cell = qobject_cast<QVDownloadCell *>(tableView->cellForRowAtIndexPath(indexPath));
    // Only a row in state 3 offers deletion; a tap on another row just clears the highlight.
    if (!cell || cell->buttonState() != 3)
        return;
    const int row = indexPath.row();
    // The sheet's callback may run after the screen is gone; the QPointer is then null and nothing
    // happens.
    const QPointer<QVCloudDiskViewController> self(this);
    ZRActionSheet::showWithTitles({QStringLiteral("删除")}, QString::fromUtf8(kDeleteMessage), 0,
                                  [self, row](int index) {
                                      if (self && index == 0)
                                          self->deleteCopyAtRow(row);
                                  });
}

void QVCloudDiskViewController::deleteCopyAtRow(int row)
{
    // Checked at this point because the list may have been replaced while the sheet was open.
    if (row < 0 || row >= m_downloadData.size())
        return;
    const QVariantMap record = m_downloadData.at(row).toMap();
    const std::optional<QString> name = QVCloudFile::safeBaseName(record.value(QStringLiteral("nameFile")));
    // If the file cannot be removed, the downloader and the row stay as they were.
    if (!name || !QFile::remove(QVCloudFile::copyPath(*name)))
        return;
    const QString nameFile = record.value(QStringLiteral("nameFile")).toString();
    // Taking it out of the map makes the next start create a fresh downloader; deleteLater leaves
    // the deletion to the event loop.
    if (QPointer<QVCloudFileDownloader> downloader = m_downloaderManager.take(nameFile))
        downloader->deleteLater();
    // Comes after the removal, since refilling the cell reads the disk state again.
    m_myTableView->reloadRowsAtIndexPaths({IndexPath(0, row)});
}
