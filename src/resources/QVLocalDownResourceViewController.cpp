/*
 * Shows the finished downloads of one list and lets the user open or delete them. m_dataSource
 * holds every entry read for the list key, and m_dataArr the part that passes the chosen file
 * type; the table reads only m_dataArr. A menu choice filters again in memory, while a finished
 * download or a deletion first reads m_dataSource anew. The key and the kind must be set before
 * the view loads, since viewDidLoad already reads the entries.
 */
#include "resources/QVLocalDownResourceViewController.h"

#include <QUrl>

#include "core/QVNotificationNames.h"
#include "core/VariantValue.h"
#include "core/resources/QVDownloadHndler.h"
#include "core/resources/QVResourceDownList.h"
#include "core/resources/QVResourceTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "resources/QVDownloadedFileOpener.h"
#include "resources/QVResourceMenu.h"
#include "resources/QVResourceTableViewCell.h"
#include "resources/QVVideoPlayerViewController.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLook.h"
#include "widgets/UIAlertView_CallBackBlock.h"

using namespace platform::ui;

QVLocalDownResourceViewController::QVLocalDownResourceViewController(QObject *parent)
    : ZRMyViewController(parent)
{
}

QVLocalDownResourceViewController::~QVLocalDownResourceViewController()
{
    // The observer was registered with this object as its key, so it is taken out before the
    // object is gone.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVLocalDownResourceViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(kTitle));
    setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(QString::fromUtf8(kDeleteTitle), this,
                                                                        [this] { deleteButtonPressed(); }));
    view()->setBackgroundColor(Qt::white);
    // Only the unfiltered entries are read here; m_dataArr stays empty until the first menu
    // selection at the end of this method.
    m_dataSource = getCurrentTypeResourceData();
    const QRectF bounds = view()->bounds();
    // The list starts below both the navigation bar and the menu that setMenuView places between
    // them.
    const qreal top = QVLook::kNavigationBarHeight + kMenuHeight;
    m_myTableView =
        new TableView(QRectF(0, top, bounds.width(), bounds.height() - top), TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVResourceTableViewCell::kRowHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    // The notification centre holds the block on its own, so the block checks that the screen
    // still exists before using it.
    QPointer<QVLocalDownResourceViewController> self(this);
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVNotificationNames::kDownloadFinishedNotification),
        [self](const platform::Notification &) {
            if (self)
                self->downloadFinishRefresh();
        });
    setMenuView();
    // Makes the first fill by the same path as a tap on the menu: position 0 with an empty file
    // type. The table must exist by now, because the selection reloads it.
    selectedMenuWithIndex(0, {});
}

void QVLocalDownResourceViewController::setMenuView()
{
    m_menuView =
        new QVResourceMenu(QRectF(0, QVLook::kNavigationBarHeight, view()->bounds().width(), kMenuHeight),
                           QVResourceTool::getFileTypeArray());
    m_menuView->setDelegate(this);
    view()->addSubview(m_menuView);
}

void QVLocalDownResourceViewController::viewWillDisappear(bool animated)
{
    ZRMyViewController::viewWillDisappear(animated);
    // The opener hears about the visit only if something was deleted and it has set a block;
    // otherwise its list is still right.
    if (m_isRefresh && needRefresh())
        needRefresh()();
}

QVariantList QVLocalDownResourceViewController::getCurrentTypeResourceData() const
{
    return QVResourceDownList::items(m_typeKey);
}

// The choice is remembered as well as applied, so that downloadFinishRefresh can filter with it
// again when the entries change.
void QVLocalDownResourceViewController::selectedMenuWithIndex(int index, const QVariantMap &item)
{
    m_curIndex = index;
    m_curDic = item;
    reloadDataWithIndex(index, item);
}

// Filters what m_dataSource already holds and doesn't read the stored entries again; callers that
// need fresh entries set m_dataSource first.
void QVLocalDownResourceViewController::reloadDataWithIndex(int index, const QVariantMap &fileType)
{
    m_dataArr = QVResourceDownList::itemsOfFileType(m_dataSource, index, fileType);
    m_myTableView->reloadData();
}

// Reads the entries first and filters second, so a new download appears under the file type the
// user is looking at without moving the menu.
void QVLocalDownResourceViewController::downloadFinishRefresh()
{
    m_dataSource = getCurrentTypeResourceData();
    reloadDataWithIndex(m_curIndex, m_curDic);
}

void QVLocalDownResourceViewController::deleteButtonPressed()
{
    m_myTableView->setEditing(!m_myTableView->isEditing(), true);
}

void QVLocalDownResourceViewController::deleteLocalResource(const QVariantMap &item)
{
    // When the deletion is refused, the list, the table and the refresh flag all stay as they
    // were.
    if (!QVResourceDownList::deleteDownload(m_type, item, m_typeKey))
        return;
    // Both lists must lose the entry: m_dataSource, or the next menu choice would bring it back,
    // and m_dataArr, which the table shows now. The entry is matched by its whole content, not by
    // its row.
    m_dataSource = getCurrentTypeResourceData();
    m_dataArr.removeAll(QVariant(item));
    m_myTableView->reloadData();
    m_isRefresh = true;
}

int QVLocalDownResourceViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_dataArr.size());
}

TableViewCell *QVLocalDownResourceViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                                 const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVResourceTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVResourceTableViewCell::kReuseIdentifier)));
    // The table has no used cell to hand out at first, so a new one is made as wide as the table.
    if (!cell)
        cell = new QVResourceTableViewCell(tableView->bounds().width());
    cell->setViewValueWith(m_dataArr.value(indexPath.row()).toMap(), indexPath.row(), m_type, true);
    return cell;
}

std::optional<qreal> QVLocalDownResourceViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                         const IndexPath &)
{
    return QVResourceTableViewCell::kRowHeight;
}

void QVLocalDownResourceViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap item = m_dataArr.value(indexPath.row()).toMap();
    // The file name is derived from the kind and the entry; without one there is nothing to open
    // and the tap ends here.
    const std::optional<QString> name = QVDownloadHndler::localFileName(m_type, item);
    if (!name)
        return;
    // Opened without looking whether the file is there: the player or the viewer tells.
    const QUrl address = QUrl::fromLocalFile(QVResourceTool::getResourcePathWithFileName(*name));
    const QString contentType = VariantValue::textValue(
        item.value(QStringLiteral("attachment")).toMap().value(QStringLiteral("attachmentContentType")));
    // Only the exact type "video" goes to the movie player; every other type goes to the file
    // opener.
    if (contentType == QLatin1String("video")) {
        auto *player = new QVVideoPlayerViewController(address);
        // The player is remembered only when it was really presented, so playerViewController
        // doesn't return one that never appeared.
        if (MoviePlayerViewController::presentMoviePlayerViewController(player, view()))
            m_playerViewController = player;
        return;
    }
    QVDownloadedFileOpener::openFile(this, address);
}

bool QVLocalDownResourceViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return true;
}

void QVLocalDownResourceViewController::tableViewCommitEditingStyle(TableView *,
                                                                    TableViewCell::EditingStyle style,
                                                                    const IndexPath &indexPath)
{
    if (style != TableViewCell::EditingStyle::Delete)
        return;
    // The entry is copied before the alert opens. A download that finishes meanwhile can reorder
    // the rows, and the row number might then mean another entry.
    const QVariantMap item = m_dataArr.value(indexPath.row()).toMap();
    QPointer<QVLocalDownResourceViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, item](int buttonIndex) {
            // Positions follow the title list below: 0 is "确定" and deletes, 1 is "取消" and does
            // nothing.
            if (self && buttonIndex == 0)
                self->deleteLocalResource(item);
        },
        QStringLiteral("提示"), QString::fromUtf8(kDeleteMessage), QString(),
        {QStringLiteral("确定"), QStringLiteral("取消")});
}

MoviePlayerViewController *QVLocalDownResourceViewController::playerViewController() const
{
    return m_playerViewController;
}
