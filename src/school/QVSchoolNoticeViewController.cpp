/*
 * Shows a school's notices as a table grouped by day. Loading the view ends in a request that
 * first draws the cached list and then asks the server; both results pass through
 * dealNoticeDataWithData into m_newsDataInfo, a list of groups that each hold a "time" and a
 * "content" list, and the sections, headers, rows and taps read from it. A pull, a push for the
 * notice module, a posted notice and a change reported by the detail screen repeat the server
 * request without drawing the cache. The composer and the detail screen are pushed through the
 * host.
 */
#include "school/QVSchoolNoticeViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/QVCustomTool.h"
#include "core/QVPushReload.h"
#include "core/QVPushRouteTable.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/school/QVAddNoticeForm.h"
#include "core/school/QVSchoolNewsTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PullToRefreshControl.h"
#include "school/QVAddNoticeViewController.h"
#include "school/QVNewsCell.h"
#include "school/QVNewsHeadView.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UITableView_Pull.h"

using namespace platform::ui;

namespace {
// Compared with the current teacher type when the view loads; for any other type the add button
// stays hidden.
constexpr qint64 kAdministratorType = 6;
}

QVSchoolNoticeViewController::QVSchoolNoticeViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSchoolNoticeViewController::~QVSchoolNoticeViewController() = default;

// The current school's id fills the placeholder, so after a switch of school the lookup uses
// another name and does not bring up the former school's list.
QString QVSchoolNoticeViewController::cacheName()
{
    return QString::fromLatin1(QVCacheNames::kSchoolNoticeCacheName).arg(QVUserTool::currentSchoolId());
}

void QVSchoolNoticeViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The host's bar stands above this page.
    hideNaviBar(true);
    showBarShadowView(false);
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(bounds, TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setRowHeight(QVNewsCell::kRowHeight);
    m_myTableView->setSectionHeaderHeight(QVNewsHeadView::kHeight);
    m_myTableView->setTableHeaderView(QVUserToolView::headerClearViewHeight(8));
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);

    // Sits 15 from the right and bottom edges: in a 375 by 667 view the origin is (310, 602). The
    // flexible left and top margins keep that distance when the view is resized, and a corner
    // radius of half the side makes the button round.
    m_addButton = new Button(QRectF(bounds.width() - kAddButtonSide - 15,
                                    bounds.height() - kAddButtonSide - 15, kAddButtonSide, kAddButtonSide));
    m_addButton->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    m_addButton->setBackgroundColor(QVLook::tintColor());
    m_addButton->setCornerRadius(kAddButtonSide / 2);
    m_addButton->setClipsToBounds(true);
    m_addButton->setImage(Image::named(QStringLiteral("schoolNotice_add")));
    m_addButton->addTarget(
        this, [this] { postNoticeButtonPressed(); }, Control::TouchUpInside);
    view()->addSubview(m_addButton);
    // Added before it is shown: a view shown without a superview opens a window of its own, whose size
    // the window system adjusts, and the button kept that size.
    m_addButton->setHidden(QVUserTool::currentTeacherType() != kAdministratorType);

    // Has to come after the table is created: with a cached list the request calls reloadData on
    // it before returning.
    requestSchoolNoticeInfoUseCache(true);

    QPointer<QVSchoolNoticeViewController> self(this);
    m_myTableView->addPullToRefresh([self] {
        if (self)
            self->requestSchoolNoticeInfoUseCache(false);
    });
    QVPushReload::observe(this, {QString::fromLatin1(QVPushRouteTable::kNoticeModule)},
                          [this] { requestSchoolNoticeInfoUseCache(false); });
}

void QVSchoolNoticeViewController::requestSchoolNoticeInfoUseCache(bool useCache)
{
    // Read once and captured by the answer handler, so the answer is stored under the school that
    // was current when the request began, even if the school changes meanwhile.
    const QString name = cacheName();
    const QVariant cached = cacheWithLocalCacheFileName(name);
    if (useCache && cached.isValid()) {
        dealNoticeDataWithData(cached);
        m_myTableView->reloadData();
    }
    // The loading text depends on whether a cache exists, not on useCache: a pull with a cached
    // list loads without it, while a first visit with nothing cached shows it.
    HSHttpClient *client =
        httpClientshowHUD(!cached.isValid(), QString::fromUtf8(QVSchoolNewsTool::kLoadingText));
    // Asks for page 0 with up to kRows (500) notices in one go; no later page is requested here.
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/notice2"), QStringLiteral("GET"),
        {{QStringLiteral("page"), 0}, {QStringLiteral("rows"), kRows}},
        [this, name](const QVariant &answer) {
            // Only a list is kept: an error answer in the cache would come back at the next start.
            if (answer.typeId() == QMetaType::QVariantList)
                creatCache(answer, name);
            // An answer that is not a list leaves the groups as they were, so the reload below
            // just draws the old notices again.
            dealNoticeDataWithData(answer);
            m_myTableView->reloadData();
            UITableView_Pull::stopRefreshAnimating(m_myTableView);
        },
        [this](const platform::HttpError &) {
            // A failed request touches neither the groups nor the cache, so what was on screen
            // stays. The pull indicator is stopped here as well as on success, since either
            // outcome ends the refresh.
            showErrorMsgWithMessage(QString::fromUtf8(QVSchoolNewsTool::kLoadFailedText));
            UITableView_Pull::stopRefreshAnimating(m_myTableView);
        });
}

void QVSchoolNoticeViewController::dealNoticeDataWithData(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantList)
        return;
    // Replaces all groups rather than merging, so notices absent from the new answer disappear.
    // The caller must reload the table afterwards.
    m_newsDataInfo = QVCustomTool::dealToGroupDataWithSourceData(data.toList());
}

// Takes over the screen it is given: with a host it is pushed, without one it is deleted, so
// callers must not use the pointer afterwards.
void QVSchoolNoticeViewController::pushOnHost(ZRMyViewController *screen)
{
    if (!m_schoolParentViewController) {
        delete screen;
        return;
    }
    m_schoolParentViewController->tabPushViewController(screen);
}

void QVSchoolNoticeViewController::postNoticeButtonPressed()
{
    auto *composer = new QVAddNoticeViewController();
    composer->setAddType(QVAddNoticeForm::kSchoolNotice);
    // The composer keeps this callback and may outlive the page, hence the guarded pointer instead
    // of a bare this.
    QPointer<QVSchoolNoticeViewController> self(this);
    composer->setDidSuccessPost([self] {
        if (self)
            self->requestSchoolNoticeInfoUseCache(false);
    });
    pushOnHost(composer);
}

QVariantList QVSchoolNoticeViewController::rowsOfSection(int section) const
{
    // Out-of-range sections are harmless: value() gives an invalid variant, which turns into an
    // empty map and then an empty list, so the section has 0 rows.
    return m_newsDataInfo.value(section).toMap().value(QStringLiteral("content")).toList();
}

int QVSchoolNoticeViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_newsDataInfo.size());
}

int QVSchoolNoticeViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return int(rowsOfSection(section).size());
}

TableViewCell *QVSchoolNoticeViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    auto *cell = static_cast<QVNewsCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(QVNewsCell::kReuseIdentifier)));
    if (!cell) {
        // The selection style and white backgrounds are set only on creation, as a reused cell
        // keeps them; the notice and its colour are set on each pass below.
        cell = new QVNewsCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
    }
    // The colour follows the row within its section, so it starts again from row 0 under each
    // header; the headers use the section number instead.
    cell->setSchoolNoticeViewWithNewsInfo(rowsOfSection(indexPath.section()).value(indexPath.row()).toMap(),
                                          QVUserTool::colorInLeftCellWithTag(indexPath.row()));
    cell->setLeftColorViewHeight(QVNewsCell::kRowHeight);
    return cell;
}

std::optional<qreal> QVSchoolNoticeViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    return QVNewsHeadView::kHeight;
}

QWidget *QVSchoolNoticeViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    const qreal width = UtilityFunc::mainScreenSize().width();
    auto *head = new QVNewsHeadView(QRectF(0, 0, width, QVNewsHeadView::kHeight));
    head->setViewWithDate(
        VariantValue::textValue(m_newsDataInfo.value(section).toMap().value(QStringLiteral("time"))),
        QVUserTool::colorInLeftCellWithTag(section));
    head->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width, 0.5)));
    return head;
}

void QVSchoolNoticeViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // Uses the same section and row lookup as the cell, so the tapped notice is the one drawn
    // there. Its id is handed over as the detail screen's dataId property.
    const QVariantMap notice = rowsOfSection(indexPath.section()).value(indexPath.row()).toMap();
    ZRMyViewController *detail = QVScreenRegistry::createByClassName(
        QStringLiteral("QVSchoolNoticeDetailViewController"),
        {{QStringLiteral("dataId"), VariantValue::integerValue(notice.value(QStringLiteral("id")))}});
    if (!detail)
        return;
    QPointer<QVSchoolNoticeViewController> self(this);
    detail->setNeedRefresh([self] {
        if (self)
            self->requestSchoolNoticeInfoUseCache(false);
    });
    pushOnHost(detail);
}
