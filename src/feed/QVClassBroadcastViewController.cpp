/*
 * Shows a class's broadcasts as a table and opens one when its row is tapped. An answer to the
 * list request replaces m_noticeData as a whole, and the table's row count, cells and taps then
 * read from that list by row index. The same request runs when the view loads, on a push reload
 * for the broadcast module, after a successful post from the composer, and when the detail screen
 * calls its refresh callback. Teachers also get a button that opens the composer.
 */
#include "feed/QVClassBroadcastViewController.h"

#include <QPointer>

#include "class/QVClassNoticeCell.h"
#include "core/QVPushReload.h"
#include "core/QVPushRouteTable.h"
#include "core/QVUserTool.h"
#include "core/feed/QVBroadcastDetailTool.h"
#include "feed/QVClassBroadcastDetailView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "school/QVAddNoticeViewController.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
constexpr int kBroadcastListAddType = 1;
const char *const kBroadcastListCellIdentifier = "QVClassNoticeCell";
} // namespace

QVClassBroadcastViewController::QVClassBroadcastViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVClassBroadcastViewController::~QVClassBroadcastViewController() = default;

void QVClassBroadcastViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table beneath the subviews already in the view, so it does not cover them.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher)
        setNaviBarRightBtnWithTitle(QStringLiteral("添加"), this,
                                    [this] { addClassBroadcastButtonPressed(); });
    // The first load comes after the table is built, because its callback reloads m_myTableView
    // directly.
    requestClassBroadcastViewInfo();
    QVPushReload::observe(this, {QString::fromLatin1(QVPushRouteTable::kBroadcastModule)},
                          [this] { requestClassBroadcastViewInfo(); });
}

void QVClassBroadcastViewController::requestClassBroadcastViewInfo()
{
    // The class id is read on each call, so a later reload asks for the class that is current
    // then. The same value goes into the request and the cache name, which keeps the two in step.
    const QVariant classId = QVUserTool::currentClassId();
    QVListRequest::Request request;
    request.path = QString::fromLatin1(QVBroadcastDetailTool::kBroadcastPath);
    request.parameters = {{QStringLiteral("classesId"), classId},
                          {QStringLiteral("page"), 0},
                          {QStringLiteral("rows"), QVBroadcastDetailTool::kListRows}};
    request.cacheName = QVBroadcastDetailTool::listCacheName(classId);
    // An answer that is not a list leaves the rows on screen as they were. An empty list is a
    // valid answer and clears them.
    QVListRequest::load(this, request, [this](const QVariant &data, bool cached) {
        if (data.typeId() != QMetaType::QVariantList)
            return;
        m_noticeData = data.toList();
        m_myTableView->reloadData();
        // A cached answer only fills the table. The read time and the no-data tip wait for an
        // answer that is not cached, so an empty cached list shows 0 rows without raising the tip.
        if (cached)
            return;
        QVUserTool::saveReadTimeWithContentDataType(kReadTimeContentType);
        UIViewController_ZRPOP::noneDataTipShow(this, m_noticeData.isEmpty(),
                                                QString::fromUtf8(kNoneDataText));
    });
}

void QVClassBroadcastViewController::addClassBroadcastButtonPressed()
{
    auto *composer = new QVAddNoticeViewController();
    composer->setAddType(kBroadcastListAddType);
    // The composer's callback may run after this screen is gone; the guarded pointer is then null
    // and the reload is skipped.
    QPointer<QVClassBroadcastViewController> self(this);
    composer->setDidSuccessPost([self] {
        if (self)
            self->requestClassBroadcastViewInfo();
    });
    // With no navigation controller nothing takes the composer on, so it is released here.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(composer, true);
    else
        composer->deleteLater();
}

int QVClassBroadcastViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_noticeData.size());
}

TableViewCell *QVClassBroadcastViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                              const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVClassNoticeCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kBroadcastListCellIdentifier)));
    // Selection style and background are set once, when a cell is made; a reused cell keeps them
    // and only has its contents replaced below.
    if (!cell) {
        cell = new QVClassNoticeCell(QString::fromLatin1(kBroadcastListCellIdentifier));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
    }
    cell->setViewWithInfo(m_noticeData.value(indexPath.row()).toMap(), indexPath.row());
    return cell;
}

std::optional<qreal> QVClassBroadcastViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                      const IndexPath &)
{
    return kRowHeight;
}

void QVClassBroadcastViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // A row outside the list, or an entry that is not a map, comes back as an empty map, so this
    // one check covers both and nothing opens.
    const QVariantMap record = m_noticeData.value(indexPath.row()).toMap();
    if (record.isEmpty())
        return;
    auto *detail = new QVClassBroadcastDetailView();
    QPointer<QVClassBroadcastViewController> self(this);
    detail->setNeedRefresh([self] {
        if (self)
            self->requestClassBroadcastViewInfo();
    });
    // Only the id is handed over, before the push, so the detail screen has it by the time it
    // appears.
    detail->setBroadcastId(record.value(QStringLiteral("id")));
    tabPushViewController(detail);
}
