/*
 * Shows one pupil's arrivals and leavings as a table with a section for each school week and a
 * single row in it. Loading builds the views, then prepareData reads the term start, and
 * requestSecurityViewInfo takes the list first from the cache and then page by page from the
 * server. Both sources pass through dealParentSecurityWithData, which turns the flat list into
 * m_allDataArray, where the index is the week and the map key the weekday. The table callbacks
 * draw from that array, and m_termBeginDate decides whether there are sections at all.
 */
#include "health/QVSecurityParentViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/health/QVSecurityTool.h"
#include "health/QVParentSecurityCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVSecurityParentViewController::QVSecurityParentViewController(QObject *parent) : ZRMyViewController(parent)
{
    setTitle(QStringLiteral("平安校园"));
}

QVSecurityParentViewController::~QVSecurityParentViewController() = default;

void QVSecurityParentViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    const QRectF bounds = view()->bounds();
    const qreal top = QVLook::kNavigationBarHeight;
    // The weekday strip is a sibling of the table and not part of its content, so it stays in
    // place while the weeks scroll.
    m_headTipView = new View(QRectF(0, top, bounds.width(), kHeadTipHeight));
    m_headTipView->setBackgroundColor(QVLook::tintColor());
    view()->addSubview(m_headTipView);
    m_myTableView =
        new TableView(QRectF(0, top + kHeadTipHeight, bounds.width(), bounds.height() - top - kHeadTipHeight),
                      TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVParentSecurityCell::kHeight);
    m_myTableView->setSectionHeaderHeight(kWeekHeaderHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    // prepareData adds to the strip and may hide the table, so both must exist by now. The request
    // comes last because it depends on the term start read there.
    prepareData();
    requestSecurityViewInfo();
}

void QVSecurityParentViewController::prepareData()
{
    const QVariantMap global = platform::UserDefaults::standardUserDefaults().dictionaryForKey(
        QString::fromLatin1(QVDefaultsKeys::kCurrentGlobalInfoKey));
    m_termBeginDate = QVSecurityTool::termBegin(global);
    // Until a list has been dealt, the number of sections is the size of this result without
    // records.
    m_allDataArray = QVSecurityTool::placeByWeek({}, QDate());
    const qreal width = view()->bounds().width();
    const QStringList days{QStringLiteral("星期一"), QStringLiteral("星期二"), QStringLiteral("星期三"),
                           QStringLiteral("星期四"), QStringLiteral("星期五")};
    for (int i = 0; i < days.size(); ++i) {
        auto *label = new Label(QRectF(width / 5 * i, 0, width / 5, kHeadTipHeight));
        label->setBackgroundColor(Qt::transparent);
        label->setTextAlignment(Qt::AlignCenter);
        label->setFont(Label::systemFont(14));
        label->setTextColor(Qt::white);
        label->setText(days.at(i));
        m_headTipView->addSubview(label);
        // Each line stands at the right edge of its column: on a width of 375 the columns are 75
        // wide, so the first line is at x = 75 and the second at 150.
        auto *line = new View(QRectF(width / 5 * (i + 1), 0, 1, kHeadTipHeight));
        line->setBackgroundColor(QColor::fromRgbF(0.409f, 0.409f, 0.409f, 1.0f));
        m_headTipView->addSubview(line);
    }
    if (!m_termBeginDate) {
        m_myTableView->setHidden(true);
        UIViewController_ZRPOP::noneDataTipShow(this, true, QStringLiteral("暂无数据"));
    }
}

void QVSecurityParentViewController::requestSecurityViewInfo()
{
    // Without a term start there is nowhere to place a record.
    if (!m_termBeginDate)
        return;
    const QString cacheName =
        QString::fromLatin1(QVCacheNames::kParentSecurityCacheName).arg(QVUserTool::currentStudentId());
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    // A cached value of any other type counts as no cache, and the first page then asks for the
    // loading HUD.
    const bool hasCache = cached.typeId() == QMetaType::QVariantList;
    if (hasCache)
        dealParentSecurityWithData(cached);
    requestPage(0, {}, hasCache);
}

// Fetches one page and, from its answer, either asks for the next or finishes. The records so far
// travel along by value in `received`, not in a member, so overlapping runs cannot mix their
// lists. At 100 a page, 230 records take pages 0, 1 and 2, the last with 30; exactly 200 also take
// page 2, which comes back empty and ends the run.
void QVSecurityParentViewController::requestPage(int page, QVariantList received, bool hasCache)
{
    const qint64 studentId = QVUserTool::currentStudentId();
    HSHttpClient *client =
        httpClientshowHUD(page == 0 && !hasCache, QString::fromUtf8(QVListRequest::kLoadingText));
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/security"), QStringLiteral("GET"),
        {{QStringLiteral("studentId"), studentId},
         {QStringLiteral("page"), page},
         {QStringLiteral("rows"), QVSecurityTool::kPageRows}},
        [this, page, received, hasCache, studentId](const QVariant &answer) mutable {
            // Anything but a list ends the run here and leaves the table's data and the cache as
            // they were.
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            const QVariantList records = answer.toList();
            // This appends to the lambda's own captured copy, which is why the lambda is mutable.
            received += records;
            if (records.size() >= QVSecurityTool::kPageRows) {
                requestPage(page + 1, received, hasCache);
                return;
            }
            // Data and cache are replaced only once the last page is in, so a failure on a later
            // page leaves the earlier list in both places.
            dealParentSecurityWithData(received);
            m_myTableView->reloadData();
            creatCache(received, QString::fromLatin1(QVCacheNames::kParentSecurityCacheName).arg(studentId));
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}

// Replaces the whole array instead of merging into it, so the list passed in must be complete.
// Reloading the table is left to the caller.
void QVSecurityParentViewController::dealParentSecurityWithData(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantList || !m_termBeginDate)
        return;
    m_allDataArray = QVSecurityTool::placeByWeek(data.toList(), *m_termBeginDate);
}

int QVSecurityParentViewController::numberOfSectionsInTableView(TableView *)
{
    return m_termBeginDate ? int(m_allDataArray.size()) : 0;
}

int QVSecurityParentViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    // One row is enough for a week because the cell holds all five days.
    return 1;
}

std::optional<qreal> QVSecurityParentViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    return kWeekHeaderHeight;
}

QWidget *QVSecurityParentViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    const qreal width = view()->bounds().width();
    auto *header = new View(QRectF(0, 0, width, kWeekHeaderHeight));
    header->setBackgroundColor(Qt::white);
    auto *label = new Label(QRectF(0, 16, width, 20));
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(weekTitleColor());
    label->setFont(Label::systemFont(14));
    label->setTextAlignment(Qt::AlignCenter);
    // Sections count from 0 and weeks from 1, so section 0 is titled week 1.
    label->setText(QStringLiteral("第 %1 周").arg(section + 1));
    header->addSubview(label);
    return header;
}

TableViewCell *QVSecurityParentViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                              const IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("QVParentSecurityCell");
    // The static cast holds only as long as this identifier is used for no other cell class in
    // this table.
    auto *cell =
        static_cast<QVParentSecurityCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new QVParentSecurityCell(identifier, view()->bounds().width());
    // A reused cell still carries another week's texts and colours, and the fill below touches
    // only days that have a record, so all ten labels are cleared first.
    for (int day = 1; day <= 5; ++day)
        for (Label *label : {cell->reachLabel(day), cell->leaveLabel(day)}) {
            label->setText(QString());
            label->setTextColor(Qt::black);
            label->setBackgroundColor(Qt::transparent);
        }
    // A section beyond the array gives an empty map, and the row stays blank.
    const QMap<int, QVariantMap> week = m_allDataArray.value(indexPath.section());
    for (auto it = week.begin(); it != week.end(); ++it) {
        const QVariantMap &record = it.value();
        // A key outside 1 to 5 has no label, so its record is passed over.
        if (Label *reach = cell->reachLabel(it.key())) {
            const QVariant time = record.value(QStringLiteral("reachTime"));
            // A time of 0 counts as not recorded: the label stays blank and the late flag is not
            // looked at.
            if (VariantValue::doubleValue(time) != 0) {
                reach->setText(QVSecurityTool::timeText(time));
                if (VariantValue::boolValue(record.value(QStringLiteral("reachOver")))) {
                    reach->setTextColor(Qt::white);
                    reach->setBackgroundColor(lateColor());
                }
            }
        }
        // Leaving is filled independently of arrival, so a day with just one of the two times
        // still shows it.
        if (Label *leave = cell->leaveLabel(it.key())) {
            const QVariant time = record.value(QStringLiteral("leaveTime"));
            if (VariantValue::doubleValue(time) != 0) {
                leave->setText(QVSecurityTool::timeText(time));
                if (VariantValue::boolValue(record.value(QStringLiteral("leaveOver")))) {
                    leave->setTextColor(Qt::white);
                    leave->setBackgroundColor(earlyColor());
                }
            }
        }
    }
    return cell;
}
