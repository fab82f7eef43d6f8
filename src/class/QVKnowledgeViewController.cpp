/*
 * Lists the records of one course in a table and opens a form to add one or a page to view one.
 * viewDidLoad() builds the table and then calls requestClassKnowledgeViewInfo(), whose callback
 * replaces m_knowledgeData and reloads the rows; the table methods read only that list. The same
 * request is handed to the form and the detail page as their refresh block, so a change made there
 * comes back through the one loading path. The course id has to be set before the view loads.
 */
#include "class/QVKnowledgeViewController.h"

#include <QPointer>

#include "class/QVAddKnowledgeViewController.h"
#include "class/QVKnowledgeDetailViewController.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVKnowledgeTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
const QString kKnowledgeCellIdentifier = QStringLiteral("CELL");
} // namespace

QVKnowledgeViewController::QVKnowledgeViewController(QObject *parent) : ZRMyViewController(parent) {}

QVKnowledgeViewController::~QVKnowledgeViewController() = default;

void QVKnowledgeViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    view()->setBackgroundColor(QVLook::fieldColor());
    setNaviBarTitle(QString::fromUtf8(QVKnowledgeTool::kListTitle));
    // For a user who may not edit, no button is created and addButton() stays null.
    if (QVKnowledgeTool::canEdit(QVUserTool::currentUserType())) {
        m_addButton = CustomNaviBarView::createImgNaviBarBtnByImgNormal(
            QStringLiteral("class_knowledge_add"), QStringLiteral("class_knowledge_add_s"), this,
            [this] { knowledgeAddButtonPressed(); });
        setNaviBarRightBtn(m_addButton);
    }
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    // Called after the table exists, because the callback uses m_myTableView without a null check.
    requestClassKnowledgeViewInfo();
}

// The class id is read anew on each call. Together with the course id it goes into both the
// parameters and the cache name, so that the cached list belongs to the list requested.
void QVKnowledgeViewController::requestClassKnowledgeViewInfo()
{
    const QVariant classId = QVUserTool::currentClassId();
    QVListRequest::Request request;
    request.path = QString::fromLatin1(QVKnowledgeTool::kListPath);
    request.parameters = QVKnowledgeTool::listParameters(classId, m_courseId);
    request.cacheName = QVKnowledgeTool::listCacheName(classId, m_courseId);
    QVListRequest::load(this, request, [this](const QVariant &data, bool) {
        // The list is replaced whole, never merged. Data that cannot be converted to a list
        // becomes an empty one, which empties the table.
        m_knowledgeData = data.toList();
        m_myTableView->reloadData();
    });
}

void QVKnowledgeViewController::knowledgeAddButtonPressed()
{
    auto *form = new QVAddKnowledgeViewController();
    form->setCourseId(m_courseId);
    // The form keeps this block and may run it after the list is gone; the guarded pointer then
    // makes it do nothing.
    QPointer<QVKnowledgeViewController> self(this);
    form->setDidSuccessPost([self] {
        if (self)
            self->requestClassKnowledgeViewInfo();
    });
    tabPushViewController(form);
}

int QVKnowledgeViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_knowledgeData.size());
}

std::optional<qreal> QVKnowledgeViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                 const IndexPath &)
{
    return QVKnowledgeTool::kRowHeight;
}

TableViewCell *QVKnowledgeViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    // A reused cell keeps its fonts and colours, so these are set only on creation. The texts
    // still belong to another row and are set again on each call.
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(kKnowledgeCellIdentifier);
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Subtitle, kKnowledgeCellIdentifier);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        cell->textLabel()->setFont(Label::systemFont(15));
        cell->detailTextLabel()->setFont(Label::systemFont(11));
        cell->detailTextLabel()->setTextColor(Qt::lightGray);
    }
    // value() gives an invalid QVariant for a row outside the list, which turns into an empty map
    // instead of failing an assertion as at() would.
    const QVariantMap record = m_knowledgeData.value(indexPath.row()).toMap();
    cell->textLabel()->setText(VariantValue::textValue(record.value(QStringLiteral("name"))));
    cell->detailTextLabel()->setText(VariantValue::textValue(record.value(QStringLiteral("description"))));
    return cell;
}

void QVKnowledgeViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                 const IndexPath &indexPath)
{
    // Clears the highlight now, so that the row is not still marked when the user comes back.
    tableView->deselectRowAtIndexPath(indexPath, true);
    auto *detail = new QVKnowledgeDetailViewController();
    // Set before the push, since the detail page uses the id as soon as its view loads.
    detail->setDataId(VariantValue::integerValue(m_knowledgeData.value(indexPath.row()).toMap().value("id")));
    QPointer<QVKnowledgeViewController> self(this);
    detail->setNeedRefresh([self] {
        if (self)
            self->requestClassKnowledgeViewInfo();
    });
    tabPushViewController(detail);
}
