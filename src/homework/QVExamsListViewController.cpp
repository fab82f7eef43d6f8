/*
 * Loads the exams of one course and lists them in a table, with a line of text in place of an
 * empty list. requestExamDataInfo hands the cached list and the server's answer to showExams
 * alike, which replaces m_examData and reloads the table; the table methods read their rows from
 * there. A tapped row opens the score book with the course's id and the exam's id. m_courseId must
 * be set before viewDidLoad, which sends the request.
 */
#include "homework/QVExamsListViewController.h"

#include "core/VariantValue.h"
#include "core/homework/QVScoreBookTool.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVExamsListViewController::QVExamsListViewController(QObject *parent) : ZRMyViewController(parent) {}

QVExamsListViewController::~QVExamsListViewController() = default;

void QVExamsListViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(QVScoreBookTool::kExamsTitle));
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(Qt::white);
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Clear, so that the empty-list line behind it shows when there are no rows.
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    // Last, because a list that arrives at once is shown in m_myTableView, which must exist by
    // then.
    requestExamDataInfo();
}

void QVExamsListViewController::requestExamDataInfo()
{
    // The course id goes into both the parameters and the cache name, so one course's cached exams
    // are not shown for another.
    QVListRequest::load(this,
                        {QString::fromLatin1(QVScoreBookTool::kExamsPath),
                         QVScoreBookTool::examsParameters(m_courseId),
                         QVScoreBookTool::examsCacheName(m_courseId)},
                        [this](const QVariant &list, bool) { showExams(list.toList()); });
}

void QVExamsListViewController::showExams(const QVariantList &exams)
{
    m_examData = exams;
    // Called for filled lists too, so that a tip shown for an empty cached list goes away when the
    // answer brings exams.
    UIViewController_ZRPOP::noneDataTipShow(this, m_examData.isEmpty(),
                                            QString::fromUtf8(QVScoreBookTool::kNoExamsText));
    m_myTableView->reloadData();
}

int QVExamsListViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_examData.size());
}

TableViewCell *QVExamsListViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("MyExamCell"));
    // Fonts and colours are set once per new cell; the name is set on each call, because a reused
    // cell still holds the text of another row.
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("MyExamCell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->textLabel()->setFont(Label::systemFont(14));
        cell->textLabel()->setTextColor(Qt::darkGray);
    }
    cell->textLabel()->setText(
        VariantValue::textValue(m_examData.value(indexPath.row()).toMap().value(QStringLiteral("name"))));
    return cell;
}

void QVExamsListViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                 const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The score book is made by its class name and filled through its property names, so the
    // compiler would not catch a renamed property here. A null result opens nothing.
    ZRMyViewController *scoreBook = QVScreenRegistry::createByClassName(
        QStringLiteral("QVScoreBookViewController"),
        {{QStringLiteral("courseId"), m_courseId},
         {QStringLiteral("examId"), m_examData.value(indexPath.row()).toMap().value(QStringLiteral("id"))}});
    if (scoreBook)
        tabPushViewController(scoreBook);
}
