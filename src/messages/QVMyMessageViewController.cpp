/*
 * Shows a table of message groups, fed first from a per-user cache and then from a network reply.
 * Loading the view builds the table and starts the request; cached rows appear at once, and a
 * reply in list form replaces them, reloads the table and is written back to the cache. The table
 * asks this object for its rows, and each row is one map in the shared list, used both to fill a
 * cell and to decide which chat a tap opens.
 */
#include "messages/QVMyMessageViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "messages/QVClassChatViewController.h"
#include "messages/QVMessageGroupCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVMyMessageViewController::QVMyMessageViewController(QObject *parent) : ZRMyViewController(parent) {}

QVMyMessageViewController::~QVMyMessageViewController() = default;

void QVMyMessageViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    hideNaviBar(true);
    showBarShadowView(false);
    m_myTableView = new TableView(view()->bounds(), TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setBackgroundColor(Qt::white);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // Must come after the table is created: a cache hit calls reloadData on it before any reply
    // arrives.
    requestMyMessageGroupInfo();
}

void QVMyMessageViewController::requestMyMessageGroupInfo()
{
    // The user id is part of the name, so accounts do not share a cached list: user 42 gets
    // get_my_message_group_info_42.
    const QString cacheName = QStringLiteral("get_my_message_group_info_%1").arg(QVUserTool::currentUserId());
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    if (cached.typeId() == QMetaType::QVariantList) {
        m_myMessageGroupInfo = cached.toList();
        m_myTableView->reloadData();
    }
    const QVariantMap parameters{{QStringLiteral("classesId"), QVUserTool::currentClassId()},
                                 {QStringLiteral("page"), 0},
                                 {QStringLiteral("time"), QVUserTool::getReadTimeWithContentDataType(6)},
                                 {QStringLiteral("rows"), 100}};
    // The reply may come after this screen is destroyed. The guarded pointer then reads null and
    // both handlers do nothing.
    QPointer<QVMyMessageViewController> self(this);
    // The flag is true only when the cache gave nothing valid, so a refresh over existing rows
    // does not ask for the loading text.
    httpClientshowHUD(!cached.isValid(), QStringLiteral("加载..."))
        ->httpResqustSessionWithUrlString(
            QStringLiteral("rest/message/class"), QStringLiteral("GET"), parameters,
            [self, cacheName](const QVariant &answer) {
                // A reply that is not a list leaves the present rows and the cache as they were.
                if (!self || answer.typeId() != QMetaType::QVariantList)
                    return;
                QVUserTool::saveReadTimeWithContentDataType(3);
                self->m_myMessageGroupInfo = answer.toList();
                self->m_myTableView->reloadData();
                self->creatCache(answer, cacheName);
            },
            [self](const platform::HttpError &) {
                // Only the message is shown; rows already loaded from the cache stay in place.
                if (self)
                    self->showErrorMsgWithMessage(QStringLiteral("网络连接错误，请检查网络连接！"));
            });
}

int QVMyMessageViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_myMessageGroupInfo.size());
}

TableViewCell *QVMyMessageViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVMessageGroupCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVMessageGroupCell::kReuseIdentifier)));
    if (!cell)
        cell = new QVMessageGroupCell();
    // A row beyond the list yields an empty map here instead of an out-of-range access.
    cell->setViewWithInfo(m_myMessageGroupInfo.value(indexPath.row()).toMap());
    return cell;
}

std::optional<qreal> QVMyMessageViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                 const IndexPath &)
{
    return QVMessageGroupCell::kRowHeight;
}

void QVMyMessageViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                 const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The cast gives null when there is no cell for the row, so the mark is hidden only on an
    // existing cell; the stored map is not changed.
    if (auto *cell = qobject_cast<QVMessageGroupCell *>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->newMessageImageView()->setHidden(true);
    const QVariantMap info = m_myMessageGroupInfo.value(indexPath.row()).toMap();
    auto chat = std::make_unique<QVClassChatViewController>();
    // A user_type of -1 leaves the chat without a partner, which makes it the class chat. Any
    // other value needs a user_id, and an empty one ends the tap with a tip; the unique_ptr then
    // frees the unused chat.
    if (VariantValue::integerValue(info.value(QStringLiteral("user_type"))) != -1) {
        const QString userId = VariantValue::textValue(info.value(QStringLiteral("user_id")));
        if (userId.isEmpty()) {
            UIViewController_ZRPOP::popTipWithText(this, QStringLiteral("错误数据"));
            return;
        }
        chat->setSomeoneName(VariantValue::textValue(info.value(QStringLiteral("user_name"))));
        chat->setSomeoneId(info.value(QStringLiteral("user_id")));
    }
    // Ownership is released only when there is a stack to push on. Without a host or its
    // navigation controller the chat is destroyed on return.
    if (m_pViewController && m_pViewController->navigationController())
        m_pViewController->navigationController()->pushViewController(chat.release(), true);
}
