/*
 * Lists the cookbook entries of the current school and opens the one tapped. Loading builds the
 * table first and then requests the list through QVListRequest, whose callback stores the data and
 * reloads the rows. The page does not navigate by itself: the detail page is pushed on the host
 * given to setSchoolParentViewController, so without a host a tap opens nothing.
 */
#include "school/QVSchoolCookBookViewController.h"

#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "platform/ui/CellImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
// Marks the background image inside a cell's content, so that a reused cell can find it again.
constexpr int kCookBookBackgroundTag = -3000;
} // namespace

QVSchoolCookBookViewController::QVSchoolCookBookViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVSchoolCookBookViewController::~QVSchoolCookBookViewController() = default;

QString QVSchoolCookBookViewController::cacheName()
{
    return QString::fromLatin1(QVCacheNames::kCookbookListCacheName).arg(QVUserTool::currentSchoolId());
}

QString QVSchoolCookBookViewController::iconName(int row)
{
    return row % 2 == 0 ? QStringLiteral("cook_icon1") : QStringLiteral("cook_icon2");
}

void QVSchoolCookBookViewController::viewDidLoad()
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
    m_myTableView->setTableHeaderView(QVUserToolView::headerClearViewHeight(10));
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    // Comes last because the callback reloads m_myTableView, which must exist by then.
    requestSchoolCookBookInfo();
}

void QVSchoolCookBookViewController::requestSchoolCookBookInfo()
{
    QVListRequest::Request request;
    request.path = QStringLiteral("rest/cook");
    request.parameters = {{QStringLiteral("page"), 0}, {QStringLiteral("rows"), kRows}};
    request.cacheName = cacheName();
    QVListRequest::load(this, request, [this](const QVariant &data, bool) {
        // The list is replaced, not appended to, so another call of this callback leaves no
        // duplicate rows.
        m_cookbookData = data.toList();
        m_myTableView->reloadData();
    });
}

int QVSchoolCookBookViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_cookbookData.size());
}

TableViewCell *QVSchoolCookBookViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                              const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kReuseIdentifier));
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Subtitle, QString::fromLatin1(kReuseIdentifier));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->contentView()->setBackgroundColor(Qt::transparent);
        // Inset by 10 at the sides and 5 above and below: 5 + 40 + 5 fills the row height of 50,
        // and a table 320 wide gives an image 300 wide.
        auto *background = new ImageView(QRectF(10, 5, tableView->bounds().width() - 20, 40));
        background->setTag(kCookBookBackgroundTag);
        background->setImage(Image::named(QStringLiteral("alphaBg")));
        cell->contentView()->insertSubviewAtIndex(background, 0);
    }
    // Laid out at every fill: a new cell's content has no width yet to stretch from.
    if (auto *background = qobject_cast<View *>(cell->contentView()->viewWithTag(kCookBookBackgroundTag)))
        background->setFrame(QRectF(10, 5, tableView->bounds().width() - 20, 40));
    // The text and the icon are set at every fill, since a reused cell still carries those of the
    // row it showed before.
    cell->textLabel()->setText(
        VariantValue::textValue(m_cookbookData.value(indexPath.row()).toMap().value(QStringLiteral("name"))));
    cell->textLabel()->setFont(QVLook::bodyFont());
    cell->textLabel()->setTextColor(Qt::darkGray);
    cell->imageView()->setImage(Image::named(iconName(indexPath.row())));
    return cell;
}

std::optional<qreal> QVSchoolCookBookViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                      const IndexPath &)
{
    return kRowHeight;
}

void QVSchoolCookBookViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                      const IndexPath &indexPath)
{
    // Deselected before the checks below, so that the row does not stay selected when nothing
    // opens.
    tableView->deselectRowAtIndexPath(indexPath, false);
    // The host is held in a QPointer, so it is null both when it was never set and after it was
    // destroyed. The range check is needed because at(), unlike value(), requires a valid index.
    if (!m_schoolParentViewController || indexPath.row() >= m_cookbookData.size())
        return;
    const QVariantMap record = m_cookbookData.at(indexPath.row()).toMap();
    // The page is made by its class name, which spares this class its header; a null result means
    // there is nothing to push.
    ZRMyViewController *detail = QVScreenRegistry::createByClassName(
        QStringLiteral("QVNewsDetailViewController"),
        {{QStringLiteral("newsType"), kCookDetailType},
         {QStringLiteral("dataId"), VariantValue::integerValue(record.value(QStringLiteral("id")))}});
    if (detail)
        m_schoolParentViewController->tabPushViewController(detail);
}
