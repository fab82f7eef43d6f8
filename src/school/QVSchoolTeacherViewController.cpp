/*
 * Shows the school's teacher showcase as cards, up to two in a table row. The request fills the
 * flat list m_teacherData, and QVClassStarTool converts between that list and the rows: how many
 * rows there are, which record goes left and which, if any, goes right. Taps are caught on the
 * cards, not the rows, and arrive at starViewPressed, which finds the record by the card's tag and
 * opens its detail screen through the host.
 */
#include "school/QVSchoolTeacherViewController.h"

#include <QPointer>

#include "class/QVClassStarCell.h"
#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVClassStarTool.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"

using namespace platform::ui;

QVSchoolTeacherViewController::QVSchoolTeacherViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSchoolTeacherViewController::~QVSchoolTeacherViewController() = default;

// One cache entry per school, because the current school's id becomes part of the name.
QString QVSchoolTeacherViewController::cacheName()
{
    return QString::fromLatin1(QVCacheNames::kTeacherShowcaseCacheName).arg(QVUserTool::currentSchoolId());
}

void QVSchoolTeacherViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The host's bar stands above this page.
    hideNaviBar(true);
    showBarShadowView(false);
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QVLook::fieldColor());
    m_myTableView = new TableView(bounds, TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(QVLook::fieldColor());
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 10)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    // Called once the table exists, since the handler reloads it.
    requestClassStarViewInfo();
}

void QVSchoolTeacherViewController::requestClassStarViewInfo()
{
    QVListRequest::Request request;
    request.path = QStringLiteral("rest/news");
    request.parameters = {{QStringLiteral("type"), kShowcaseNewsType},
                          {QStringLiteral("page"), 0},
                          {QStringLiteral("rows"), kRows}};
    request.cacheName = cacheName();
    QVListRequest::load(this, request, [this](const QVariant &data, bool) {
        // Replaces the whole list, so card positions from the previous one may no longer match;
        // starViewPressed therefore checks the tag against the current size.
        m_teacherData = data.toList();
        m_myTableView->reloadData();
    });
}

void QVSchoolTeacherViewController::starViewPressed(View *card)
{
    // The tag serves as an index into m_teacherData: with 5 records, 0 to 4 are accepted. The tap
    // is also dropped when the card has been destroyed, which makes its guarded pointer null, or
    // when there is no host to push on.
    if (!card || card->tag() < 0 || card->tag() >= m_teacherData.size() || !m_schoolParentViewController)
        return;
    const QVariantMap record = m_teacherData.at(card->tag()).toMap();
    ZRMyViewController *detail = QVScreenRegistry::createByClassName(
        QStringLiteral("QVNewsDetailViewController"),
        {{QStringLiteral("dataId"), VariantValue::integerValue(record.value(QStringLiteral("id")))},
         {QStringLiteral("newsType"), kNewsDetailType}});
    if (detail)
        m_schoolParentViewController->tabPushViewController(detail);
}

int QVSchoolTeacherViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    // Counts rows, not records, as one row can hold two cards.
    return QVClassStarTool::rowCount(int(m_teacherData.size()));
}

TableViewCell *QVSchoolTeacherViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                             const IndexPath &indexPath)
{
    // The checked cast gives null both when nothing can be reused and when the cell is of another
    // type; in either case a new one is made.
    auto *cell = qobject_cast<QVClassStarCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(QVClassStarCell::kReuseIdentifier)));
    if (!cell)
        cell = new QVClassStarCell();
    // Builds a recogniser for one card. The card is held through a guarded pointer, so a tap
    // delivered after its destruction passes null instead of a dangling address.
    auto tapOn = [this](View *card) {
        auto *tap = new TapGestureRecognizer;
        QPointer<View> target(card);
        tap->addTarget(this, [this, target] { starViewPressed(target); });
        return tap;
    };
    const int left = QVClassStarTool::leftIndex(indexPath.row());
    cell->setFirstStarViewWithInfo(m_teacherData.value(left).toMap(), true, left);
    cell->addFirstGestureRecognizer(tapOn(cell->firstStarView()));
    // The list size is passed along with the row because the last row may have no second record;
    // the optional is then empty and this block is skipped.
    if (const std::optional<int> right =
            QVClassStarTool::rightIndex(indexPath.row(), int(m_teacherData.size()))) {
        cell->setSecondStarViewWithInfo(m_teacherData.value(*right).toMap(), true, *right);
        cell->addSecondGestureRecognizer(tapOn(cell->secondStarView()));
    }
    return cell;
}

std::optional<qreal> QVSchoolTeacherViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                     const IndexPath &)
{
    // The height depends only on the screen's width, so all rows are equally high whatever their
    // records contain.
    return QVClassStarTool::rowHeight(Window::keyScreenSize().width());
}
