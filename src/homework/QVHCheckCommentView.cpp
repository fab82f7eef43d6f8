/*
 * Lists the current class's homework and lets a press on a row open the names of those who
 * finished it. viewDidLoad builds the table and then starts the request; its answer passes through
 * dealNoticeDataWithData into m_homeworkData, from which the row count, heights and cells are read
 * by row number. A press comes back through the closure given to each new cell, checkCommentCell
 * notes the cell, and popFinishedStudentsNameView takes the names from that cell's own record
 * without asking the server again.
 */
#include "homework/QVHCheckCommentView.h"

#include "core/QVCustomTool.h"
#include "core/QVUserTool.h"
#include "core/homework/QVOlderHomework.h"
#include "homework/QVHCheckCommentCell.h"
#include "platform/ui/Window.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
const QString kCheckCommentCellIdentifier = QStringLiteral("QVHCheckCommentCell");
} // namespace

QVHCheckCommentView::QVHCheckCommentView(QObject *parent) : ZRMyViewController(parent) {}

QVHCheckCommentView::~QVHCheckCommentView()
{
    // The guarded pointer turns null if the card is destroyed first, so only a card that still
    // exists is removed.
    if (m_finishedStudentsNameView)
        m_finishedStudentsNameView->removeFromSuperview();
}

void QVHCheckCommentView::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QVLook::fieldColor());
    setNaviBarTitle(QString::fromUtf8(QVOlderHomework::kCheckTitle));
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(QVLook::fieldColor());
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    // Comes last because the answer's handler uses m_myTableView without a null check.
    requestHomeworkDataInfo();
}

void QVHCheckCommentView::requestHomeworkDataInfo()
{
    const QVariant classId = QVUserTool::currentClassId();
    QVListRequest::Request request;
    request.path = QString::fromLatin1(QVOlderHomework::kListPath);
    // The two zeros stand where the other homework list passes the current user type and student
    // id, so this query depends on the class alone.
    request.parameters = QVOlderHomework::listParameters(classId, 0, 0);
    request.cacheName = QVOlderHomework::checkListCacheName(classId);
    QVListRequest::load(this, request, [this](const QVariant &data, bool) {
        dealNoticeDataWithData(data);
        m_myTableView->reloadData();
    });
}

void QVHCheckCommentView::dealNoticeDataWithData(const QVariant &data)
{
    // Anything but a list leaves the earlier rows in place, while an empty list does replace them
    // and clears the table.
    if (data.typeId() == QMetaType::QVariantList)
        m_homeworkData = data.toList();
}

int QVHCheckCommentView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_homeworkData.size());
}

std::optional<qreal> QVHCheckCommentView::tableViewHeightForRowAtIndexPath(TableView *,
                                                                           const IndexPath &indexPath)
{
    // A row past the end yields an empty map here, not a failure, because QVariantList::value
    // returns an invalid variant.
    return QVOlderHomework::checkRowHeight(m_homeworkData.value(indexPath.row()).toMap(), QVLook::bodyFont(),
                                           Window::keyScreenSize().width());
}

TableViewCell *QVHCheckCommentView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                   const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVHCheckCommentCell *>(
        tableView->dequeueReusableCellWithIdentifier(kCheckCommentCellIdentifier));
    // Only a new cell is set up; a reused one keeps its closure and its tool lines, so the lines
    // are not added twice.
    if (!cell) {
        cell = new QVHCheckCommentCell(kCheckCommentCellIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
        cell->contentView()->setBackgroundColor(Qt::white);
        // The cell stores the closure, so it holds a guarded pointer: a press after the controller
        // has gone does nothing.
        QPointer<QVHCheckCommentView> self(this);
        cell->setDelegate([self](QVHCheckCommentCell *pressed, int index) {
            if (self)
                self->checkCommentCell(pressed, index);
        });
        cell->addToolLine();
    }
    cell->setViewWithNewsInfo(m_homeworkData.value(indexPath.row()).toMap(), indexPath.row());
    return cell;
}

void QVHCheckCommentView::checkCommentCell(QVHCheckCommentCell *cell, int clickAtIndex)
{
    m_selectCell = cell;
    if (clickAtIndex == 0)
        popFinishedStudentsNameView();
}

void QVHCheckCommentView::popFinishedStudentsNameView()
{
    // The old card goes before the cell is checked. If the pressed cell has been destroyed, the
    // old card closes and no new one opens.
    if (m_finishedStudentsNameView)
        m_finishedStudentsNameView->removeFromSuperview();
    if (!m_selectCell)
        return;
    const QVariant names = m_selectCell->info().value(QStringLiteral("completeList"));
    m_finishedStudentsNameView = QVFinishedStudentsView::create();
    m_finishedStudentsNameView->showWithText(QVCustomTool::finishedHomeworkStudentsNamesWithData(names),
                                             QVOlderHomework::finishedTitle(names));
}
