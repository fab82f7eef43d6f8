/*
 * Shows a user's favourites of all kinds and lets them be opened or deleted. Cached rows fill the
 * table first, then the server's list replaces both the rows and the cache. Opening an item and
 * deleting one both lead back to requestMyFavoritesDataInfo, so m_favorites changes only through a
 * full list and is never edited row by row. The table is created before the first request because
 * the cached rows are put into it at once.
 */
#include "account/QVFavoritesViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "core/account/QVFavoriteTool.h"
#include "platform/ui/NavigationController.h"
#include "region/QVRegionNewsCell.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIAlertView_CallBackBlock.h"

using namespace platform::ui;

QVFavoritesViewController::QVFavoritesViewController(QObject *parent) : ZRMyViewController(parent) {}

QVFavoritesViewController::~QVFavoritesViewController() = default;

void QVFavoritesViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("我的收藏"));
    m_favorites.clear();
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVRegionNewsCell::kRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDeleteConfirmationTitle(QStringLiteral("删除"));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    requestMyFavoritesDataInfo();
}

void QVFavoritesViewController::requestMyFavoritesDataInfo()
{
    const qint64 userId = QVUserTool::currentUserId();
    const QString cacheName = QVFavoriteTool::listCacheName(userId);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    const bool hasCache = cached.typeId() == QMetaType::QVariantList;
    // With three cached rows and two in the answer, the table shows three without an indicator,
    // then two. With no cached list the table stays empty and the indicator shows.
    if (hasCache) {
        m_favorites = cached.toList();
        m_myTableView->reloadData();
    }
    HSHttpClient *client = httpClientshowHUD(!hasCache, QString::fromUtf8(QVFavoriteTool::kLoadingText));
    client->httpResqustSessionWithUrlString(
        QVFavoriteTool::listPath(), QStringLiteral("GET"), QVFavoriteTool::listParameters(userId),
        [this, cacheName](const QVariant &answer) {
            // Any other type of answer is dropped, so cached rows stay on screen and the cache
            // isn't overwritten.
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            m_favorites = answer.toList();
            m_myTableView->reloadData();
            creatCache(answer, cacheName);
        },
        [this](const platform::HttpError &) {
            // The rows are left alone here, so a cached list stays readable after a failed load.
            showErrorMsgWithMessage(QString::fromUtf8(QVFavoriteTool::kLoadFailedText));
        });
}

void QVFavoritesViewController::favoriteCellClickedWithData(TableViewCell *, const QVariantMap &data)
{
    // Data without a route, such as the empty map of a row that is out of range if it yields none,
    // ends the tap with no page opened.
    const std::optional<QVFavoriteTool::Route> route = QVFavoriteTool::favoritesRoute(data);
    if (!route)
        return;
    ZRMyViewController *page = QVScreenRegistry::createByClassName(route->className, route->properties);
    if (!page)
        return;
    QPointer<QVFavoritesViewController> self(this);
    // The page keeps this callback and may run it after the list is gone; the QPointer is null by
    // then and the call does nothing.
    page->setNeedRefresh([self] {
        if (self)
            self->requestMyFavoritesDataInfo();
    });
    if (route->push == QVFavoriteTool::Push::TabAware) {
        tabPushViewController(page);
    } else if (navigationController()) {
        navigationController()->pushViewController(page, true);
    } else {
        // No navigation controller means no owner for the new page, so it is released here.
        page->deleteLater();
    }
}

// Sends the DELETE for the path built from the favourite. On success the opener's callback runs
// first, if set, and then the list is requested again; that reload also renews the cache, which
// until then still holds the deleted item. On failure only the message shows and nothing is
// reloaded.
void QVFavoritesViewController::sureDeleteFavoriteData(const QVariantMap &data)
{
    HSHttpClient *client = httpClientshowHUD(true, QString::fromUtf8(QVFavoriteTool::kDeletingText));
    client->httpResqustSessionWithUrlString(
        QVFavoriteTool::itemPath(data), QStringLiteral("DELETE"), {},
        [this](const QVariant &) {
            if (needRefresh())
                needRefresh()();
            requestMyFavoritesDataInfo();
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(QString::fromUtf8(QVFavoriteTool::kDeleteFailedText));
        });
}

int QVFavoritesViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_favorites.size());
}

TableViewCell *QVFavoritesViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    // The cast relies on this table using the identifier for QVRegionNewsCell alone; another cell
    // type needs its own identifier.
    auto *cell = static_cast<QVRegionNewsCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVRegionNewsCell")));
    if (!cell)
        cell = new QVRegionNewsCell();
    // Runs for new and reused cells alike, so a reused one is refilled with its new row's data.
    cell->setFavoriteViewWithInfo(m_favorites.value(indexPath.row()).toMap());
    return cell;
}

bool QVFavoritesViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return true;
}

void QVFavoritesViewController::tableViewCommitEditingStyle(TableView *, TableViewCell::EditingStyle,
                                                            const IndexPath &indexPath)
{
    // The favourite is copied before the alert opens, because a reload meanwhile can shift the
    // rows. If row 1 of A, B, C is chosen and the list becomes X, A, B, C, row 1 is now A, but the
    // copy still deletes B.
    const QVariantMap favorite = m_favorites.value(indexPath.row()).toMap();
    QPointer<QVFavoritesViewController> self(this);
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [self, favorite](int index) {
            // Index 0 is the delete title, first in the button list below, so the order of the
            // titles and this test must change together. Any other index leaves the favourite in
            // place.
            if (self && index == 0)
                self->sureDeleteFavoriteData(favorite);
        },
        QStringLiteral("提示"), QStringLiteral("确定从收藏中删除吗？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVFavoritesViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                 const IndexPath &indexPath)
{
    // Deselecting comes first, so the highlight goes even when the row leads to no page.
    tableView->deselectRowAtIndexPath(indexPath, true);
    favoriteCellClickedWithData(tableView->cellForRowAtIndexPath(indexPath),
                                m_favorites.value(indexPath.row()).toMap());
}
