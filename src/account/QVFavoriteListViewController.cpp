/*
 * Fetches one user's favourites of a single kind and shows them as plain one-line rows. Loading
 * the view builds the table and starts the request; the answer replaces m_favorites, which the
 * data source methods read, and is then written to the cache. A tap turns the row's map into a
 * route, creates the page it names and hands that page a callback that runs the request again. The
 * table has to exist before the request, because its answer reloads it.
 */
#include "account/QVFavoriteListViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVFavoriteTool.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVFavoriteListViewController::QVFavoriteListViewController(QObject *parent) : ZRMyViewController(parent) {}

QVFavoriteListViewController::~QVFavoriteListViewController() = default;

void QVFavoriteListViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QVFavoriteTool::kindTitle(m_favoriteType));
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(kRowHeight);
    // The empty-list line sits behind the table; the rows are white themselves.
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table beneath the subviews the view already has, so it can't cover them.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    requestFavoritesDataInfo();
}

void QVFavoriteListViewController::requestFavoritesDataInfo()
{
    const qint64 userId = QVUserTool::currentUserId();
    const QString cacheName = QVFavoriteTool::listCacheName(userId, m_favoriteType);
    // Only the type counts: an empty cached list is still a cache and keeps the indicator away,
    // while a missing entry or another type shows it.
    const bool hasCache = cacheWithLocalCacheFileName(cacheName).typeId() == QMetaType::QVariantList;
    HSHttpClient *client = httpClientshowHUD(!hasCache, QString::fromUtf8(QVFavoriteTool::kLoadingText));
    client->httpResqustSessionWithUrlString(
        QVFavoriteTool::listPath(), QStringLiteral("GET"),
        QVFavoriteTool::listParameters(userId, m_favoriteType),
        [this, cacheName](const QVariant &answer) {
            // An answer that isn't a list leaves the rows, the empty-list line and the cache as
            // they were.
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            m_favorites = answer.toList();
            m_myTableView->reloadData();
            // Runs for each list answer, not just empty ones, so a reload that brings rows passes
            // false after an earlier one passed true.
            UIViewController_ZRPOP::noneDataTipShow(
                this, m_favorites.isEmpty(),
                QStringLiteral("暂无收藏%1").arg(QVFavoriteTool::kindTitle(m_favoriteType)));
            // The name was captured when the request began, so the answer is stored under the user
            // and kind it was asked for.
            creatCache(answer, cacheName);
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(QString::fromUtf8(QVFavoriteTool::kLoadFailedText));
        });
}

int QVFavoriteListViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_favorites.size());
}

TableViewCell *QVFavoriteListViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("QVFavoriteListCell");
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // Fonts and colours are the same for each row, so they are set once per cell; whatever differs
    // by row belongs below this block, or a reused cell would keep the old row's value.
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, identifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->textLabel()->setFont(QVLook::bodyFont());
        cell->textLabel()->setTextColor(QVLook::titleTextColor());
    }
    cell->textLabel()->setText(VariantValue::textValue(
        m_favorites.value(indexPath.row()).toMap().value(QStringLiteral("moduleTitle"))));
    return cell;
}

void QVFavoriteListViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                    const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    const std::optional<QVFavoriteTool::Route> route =
        QVFavoriteTool::kindListRoute(m_favorites.value(indexPath.row()).toMap());
    if (!route)
        return;
    ZRMyViewController *page = QVScreenRegistry::createByClassName(route->className, route->properties);
    if (!page)
        return;
    QPointer<QVFavoriteListViewController> self(this);
    // The page may outlive this list, so the callback holds a QPointer, which turns null when the
    // list is destroyed. A change in the page reloads this list, then is passed on to the list's
    // own opener if it set a callback.
    page->setNeedRefresh([self] {
        if (!self)
            return;
        self->requestFavoritesDataInfo();
        if (self->needRefresh())
            self->needRefresh()();
    });
    // Without a navigation controller nothing takes the page over, so it is deleted here instead
    // of leaking.
    if (route->push == QVFavoriteTool::Push::TabAware)
        tabPushViewController(page);
    else if (navigationController())
        navigationController()->pushViewController(page, true);
    else
        page->deleteLater();
}
