/*
 * Shows two lists on one page, questions and offices, each in its own table, with a segmented
 * control choosing the visible one. Each choice runs through menuSelectedAtIndex, which swaps the
 * tables and asks the server for the list now shown; the answer replaces m_faqData or m_phoneData
 * and reloads that table. The page is data source and delegate of both tables and tells them apart
 * by pointer. loadView builds the views that viewDidLoad then wires and fills, so it has to run
 * first. A tapped office leads to dial, a clicked question to a pushed detail page.
 */
#include "region/QVServiceIntroViewController.h"

#include <QPointer>

#include "account/QVPhoneTableViewCell.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/region/QVServiceTool.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SegmentedControl.h"
#include "region/QVNewsDetailViewController.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
constexpr qint64 kServiceFaqNewsType = 7;
} // namespace

QVServiceIntroViewController::QVServiceIntroViewController(QObject *parent)
    : QVHomeSecondParentViewController(parent)
{
}

QVServiceIntroViewController::~QVServiceIntroViewController() = default;

void QVServiceIntroViewController::loadView()
{
    QVHomeSecondParentViewController::loadView();
    View *root = view();
    const qreal width = root->width();
    const qreal top = QVLook::kNavigationBarHeight;
    auto *band = new View(QRectF(0, top, width, kSegmentBandHeight));
    band->setBackgroundColor(Qt::white);
    band->setAutoresizingMask(View::FlexibleWidth | View::FlexibleBottomMargin);
    // Centred and 220 points wide: on a 375-point page it starts at 187.5 - 110 = 77.5. Seven
    // points above and below its height of 30 fill the band's 44.
    m_segmentedControl =
        new SegmentedControl({QString::fromUtf8(kFaqSegmentTitle), QString::fromUtf8(kPhoneSegmentTitle)},
                             QRectF(width / 2 - 110, 7, 220, 30));
    m_segmentedControl->setTintColor(QVLook::tintColor());
    m_segmentedControl->addTarget(
        this, [this](SegmentedControl *control) { segmentedButtonPressed(control); }, Control::ValueChanged);
    band->addSubview(m_segmentedControl);
    m_bandLine = QVUserToolView::createLine216WithFrame(QRectF(0, kSegmentBandHeight - 0.5, width, 0.5));
    band->addSubview(m_bandLine);
    root->addSubview(band);
    // The lists take what is left under the bar and the band; both tables share this frame, since
    // only one is visible at a time.
    const QRectF listFrame(0, top + kSegmentBandHeight, width, root->height() - top - kSegmentBandHeight);
    for (TableView **table : {&m_questionTableView, &m_phoneTableView}) {
        *table = new TableView(listFrame, TableView::Style::Plain);
        (*table)->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
        (*table)->setSeparatorStyle(TableView::SeparatorStyle::None);
        // Index 0 puts each table beneath the band and beneath whatever the base class has already
        // added to the root.
        root->insertSubviewAtIndex(*table, 0);
    }
}

void QVServiceIntroViewController::viewDidLoad()
{
    QVHomeSecondParentViewController::viewDidLoad();
    setNaviBarTitle(title());
    for (TableView *table : {m_questionTableView, m_phoneTableView}) {
        table->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
        table->setDataSource(this);
        table->setDelegate(this);
    }
    m_phoneTableView->setRowHeight(QVServiceTool::kPhoneRowHeight);
    // Marking the segment and showing its list are two steps; the direct call after this one sets
    // the hidden flags and starts the first load.
    m_segmentedControl->setSelectedSegmentIndex(QVServiceTool::kPhoneSegment);
    menuSelectedAtIndex(QVServiceTool::kPhoneSegment);
    m_phoneTableView->setTableHeaderView(
        QVUserToolView::createLine216WithFrame(QRectF(0, 0, QVUserToolView::mainScreenSize().width(), 0.5)));
}

void QVServiceIntroViewController::segmentedButtonPressed(SegmentedControl *control)
{
    menuSelectedAtIndex(control->selectedSegmentIndex());
}

// An index other than the questions' segment shows the offices. The tables keep their old rows
// until the server answers, because the data is replaced only in the load's callback. Calling this
// again with the same index sends a new request.
void QVServiceIntroViewController::menuSelectedAtIndex(int index)
{
    const bool questions = index == QVServiceTool::kFaqSegment;
    m_questionTableView->setHidden(!questions);
    m_phoneTableView->setHidden(questions);
    m_bandLine->setHidden(!questions);
    if (questions)
        requestRegionFaqInfo();
    else
        requestRegionPhoneInfo();
}

void QVServiceIntroViewController::requestRegionFaqInfo()
{
    // Read at each call, so a bureau changed in the meantime reaches both the parameters and the
    // cache name of the next load.
    const QString bureau = QVUserTool::currentEducationId();
    QVListRequest::Request request{QStringLiteral("rest/faq"), QVServiceTool::listParameters(bureau),
                                   QVServiceTool::faqCacheName(bureau)};
    request.educationRoot = true;
    QVListRequest::load(
        this, request,
        [this](const QVariant &list, bool cached) {
            // The cached list only spares the indicator; the questions show once the server answers.
            if (cached)
                return;
            // The data goes in before the reload, since row count, heights and cells are read from
            // it. A value that is not a list becomes an empty one and clears the table.
            m_faqData = list.toList();
            m_questionTableView->reloadData();
        },
        [this](bool) { ++m_finishedLoads; });
}

void QVServiceIntroViewController::requestRegionPhoneInfo()
{
    const QString bureau = QVUserTool::currentEducationId();
    QVListRequest::Request request{QStringLiteral("rest/phone"), QVServiceTool::listParameters(bureau),
                                   QVServiceTool::phoneCacheName(bureau)};
    request.educationRoot = true;
    QVListRequest::load(
        this, request,
        [this](const QVariant &list, bool cached) {
            if (cached)
                return;
            m_phoneData = list.toList();
            m_phoneTableView->reloadData();
        },
        [this](bool) { ++m_finishedLoads; });
}

void QVServiceIntroViewController::layoutTopHeadView()
{
    const qreal width = QVUserToolView::mainScreenSize().width();
    auto *band = new View(QRectF(0, 0, width, 35));
    band->setBackgroundColor(QColor(244, 244, 244));
    const QStringList titles{QStringLiteral("问题列表"), QStringLiteral("办事机构"), QStringLiteral("链接")};
    for (int i = 0; i < titles.size(); ++i) {
        auto *label = new Label(QRectF(i * width / 3, 0, width / 3, 35));
        label->setText(titles.at(i));
        label->setTextAlignment(Qt::AlignCenter);
        label->setFont(Label::systemFont(13));
        label->setTextColor(Qt::darkGray);
        band->addSubview(label);
        if (i > 0)
            band->addSubview(QVUserToolView::createLine216WithFrame(QRectF(i * width / 3, 0, 0.5, 35)));
    }
    band->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 34.5, width, 0.5)));
    m_questionTableView->setTableHeaderView(band);
}

int QVServiceIntroViewController::tableViewNumberOfRowsInSection(TableView *tableView, int)
{
    return int(tableView == m_questionTableView ? m_faqData.size() : m_phoneData.size());
}

std::optional<qreal>
QVServiceIntroViewController::tableViewHeightForRowAtIndexPath(TableView *tableView,
                                                               const IndexPath &indexPath)
{
    if (tableView != m_questionTableView)
        return QVServiceTool::kPhoneRowHeight;
    // For a row outside the list value() gives an empty record, so the height is then worked out
    // from empty texts.
    const QVariantMap record = m_faqData.value(indexPath.row()).toMap();
    // The height of a question row is worked out from its title and office at 13 points, against
    // the screen's width and not the table's.
    return QVServiceTool::faqRowHeight(VariantValue::textValue(record.value(QStringLiteral("title"))),
                                       VariantValue::textValue(record.value(QStringLiteral("office"))),
                                       Label::systemFont(13), QVUserToolView::mainScreenSize().width(),
                                       QVTextMeasurer::current());
}

TableViewCell *QVServiceIntroViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    if (tableView == m_questionTableView) {
        auto *cell = static_cast<QVFaqTableViewCell *>(
            tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVFaqTableViewCell")));
        if (!cell) {
            cell = new QVFaqTableViewCell();
            cell->setDelegate(this);
            cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        }
        cell->setViewWithInfo(m_faqData.value(indexPath.row()).toMap(), indexPath.row());
        return cell;
    }
    auto *cell = static_cast<QVPhoneTableViewCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVPhoneTableViewCell")));
    if (!cell) {
        cell = new QVPhoneTableViewCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        // Added only when the cell is created; done on each reuse, it would pile up one more line
        // every time. It fills the row's last half point.
        cell->contentView()->addSubview(QVUserToolView::createLine216WithFrame(
            QRectF(0, QVServiceTool::kPhoneRowHeight - 0.5, QVUserToolView::mainScreenSize().width(), 0.5)));
    }
    cell->setViewWithInfo(m_phoneData.value(indexPath.row()).toMap());
    return cell;
}

// Needs no page object, so the action sheet's callback can call it with nothing but its own copy
// of the numbers.
void QVServiceIntroViewController::dial(const QString &number)
{
    QVUserToolView::callPhone(QVServiceTool::dialableNumber(number));
}

void QVServiceIntroViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                    const IndexPath &indexPath)
{
    // Question rows do nothing here; their detail page opens through faqCellClickedWithOperation.
    if (tableView != m_phoneTableView)
        return;
    tableView->deselectRowAtIndexPath(indexPath, true);
    const QString phone =
        VariantValue::textValue(m_phoneData.value(indexPath.row()).toMap().value(QStringLiteral("phone")));
    // Without the separator the field counts as one number and is dialled at once, with no sheet
    // in between.
    if (!phone.contains(QString::fromUtf8(QVServiceTool::kNumberSeparator))) {
        dial(phone);
        return;
    }
    const QStringList numbers = QVServiceTool::phoneNumbers(phone);
    // An index outside the list dials nothing: with two numbers, 0 and 1 dial, while -1 or 2 is
    // dropped. The list is captured by value, so it stays valid after this method has returned.
    ZRActionSheet::showWithTitles(numbers, QString::fromUtf8(QVServiceTool::kChooseNumberMessage),
                                  ZRActionSheet::kNoRedIndex, [numbers](int index) {
                                      if (index >= 0 && index < numbers.size())
                                          dial(numbers.at(index));
                                  });
}

void QVServiceIntroViewController::faqCellClickedWithOperation(QVFaqTableViewCell *cell, int)
{
    // The row is asked from the table at the moment of the click; a cell without a valid path
    // there opens nothing.
    const IndexPath path = m_questionTableView->indexPathForCell(cell);
    if (!path.isValid())
        return;
    auto *detail = new QVNewsDetailViewController();
    detail->setDataId(m_faqData.value(path.row()).toMap().value(QStringLiteral("id")).toLongLong());
    detail->setCanShowStore(false);
    detail->setNewsType(kServiceFaqNewsType);
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(detail, true);
    else
        tabPushViewController(detail);
}
