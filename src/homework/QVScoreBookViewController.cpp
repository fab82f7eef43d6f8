/*
 * Shows a score list under a fixed row of column titles. Loading the view builds the header and
 * the table, then starts the request; each list that arrives goes through showScores(), which
 * replaces m_scoreData and reloads the table. The data source methods read only from that list.
 * The signed-in user type picks both the column titles and the request, and the course and exam
 * ids must be set before the view loads, because the request is sent from there.
 */
#include "homework/QVScoreBookViewController.h"

#include "core/QVUserTool.h"
#include "core/homework/QVScoreBookTool.h"
#include "homework/QVScoreBookCell.h"
#include "platform/ui/Label.h"
#include "widgets/QVGridLinesView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVScoreBookViewController::QVScoreBookViewController(QObject *parent) : ZRMyViewController(parent) {}

QVScoreBookViewController::~QVScoreBookViewController() = default;

void QVScoreBookViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString::fromUtf8(QVScoreBookTool::kScoreBookTitle));
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(Qt::white);
    m_topHeadView = new View(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(), kTopHeadHeight));
    view()->addSubview(m_topHeadView);
    // The table starts where the header ends, 32 pt below the navigation bar, and takes the rest
    // of the height.
    const qreal tableTop = QVLook::kNavigationBarHeight + kTopHeadHeight;
    m_myTableView = new TableView(QRectF(0, tableTop, bounds.width(), bounds.height() - tableTop),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Clear, so that the empty-list line behind it shows when there are no rows.
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // At index 0 the table lies behind the view's other subviews, the header among them.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    layoutTopHeadView();
    requestScoreDataInfo();
}

// Needs m_topHeadView to exist already. It adds new labels on each call, so it is meant to run
// once per load.
void QVScoreBookViewController::layoutTopHeadView()
{
    const QStringList titles = QVScoreBookTool::columnTitles(QVUserTool::currentUserType());
    // The same division as in the cells, from the same view width, so that titles stand exactly
    // over their columns.
    const qreal columnWidth = view()->bounds().width() / QVScoreBookTool::kColumnCount;
    for (int column = 0; column < titles.size(); ++column) {
        auto *label = new Label(QRectF(columnWidth * column, 0, columnWidth, m_topHeadView->height()));
        label->setBackgroundColor(QColor(236, 236, 236));
        label->setText(titles.at(column));
        label->setFont(Label::systemFont(11));
        label->setTextAlignment(Qt::AlignCenter);
        label->setTextColor(Qt::darkGray);
        m_topHeadView->addSubview(label);
    }
    // The same grid as the rows', with the edges the rows leave out.
    m_topHeadView->addSubview(new QVGridLinesView(QRectF(QPointF(), m_topHeadView->size()),
                                                  QVScoreBookTool::kColumnCount, 1, QColor(200, 200, 200),
                                                  QVGridLinesView::AllEdges));
}

// Parameters and cache name are built from the same user type, course and exam, so the cached list
// belongs to the request it stands in for. The callback can run more than once, as each run
// replaces the whole list. A value that is no list converts to an empty one and shows the
// empty-list text.
void QVScoreBookViewController::requestScoreDataInfo()
{
    const int userType = QVUserTool::currentUserType();
    QVListRequest::load(this,
                        {QString::fromLatin1(QVScoreBookTool::kScoresPath),
                         QVScoreBookTool::scoresParameters(userType, m_courseId, m_examId),
                         QVScoreBookTool::scoresCacheName(userType, m_courseId, m_examId)},
                        [this](const QVariant &list, bool) { showScores(list.toList()); });
}

void QVScoreBookViewController::showScores(const QVariantList &scores)
{
    // Stored before the reload, since the table asks this list for its row count and contents.
    m_scoreData = scores;
    UIViewController_ZRPOP::noneDataTipShow(this, m_scoreData.isEmpty(),
                                            QString::fromUtf8(QVScoreBookTool::kNoScoresText));
    m_myTableView->reloadData();
}

int QVScoreBookViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_scoreData.size());
}

TableViewCell *QVScoreBookViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    // The cast relies on the identifier: it equals the default one in the QVScoreBookCell
    // constructor, and only such cells are created here. Changing one string without the other
    // would end the reuse.
    auto *cell = static_cast<QVScoreBookCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVScoreBookCell")));
    if (!cell)
        cell = new QVScoreBookCell(view()->bounds().width());
    // An index past the end yields an empty map instead of an access out of range.
    cell->setViewWithInfo(m_scoreData.value(indexPath.row()).toMap(), indexPath.row());
    return cell;
}

std::optional<qreal> QVScoreBookViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                 const IndexPath &)
{
    // Must equal the height the cell lays its labels and grid out for, 40 pt.
    return QVScoreBookCell::kRowHeight;
}
