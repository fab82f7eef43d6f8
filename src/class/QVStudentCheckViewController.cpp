/*
 * Lists the requests of parents to join the current class and sends the decision on the one
 * tapped. The list is loaded when the page opens, when a matching push arrives and after an
 * accepted decision. A tap opens a sheet, whose choice goes out through m_decision as a PUT or a
 * DELETE; both end in decided(), which shows the problem or confirms and schedules a new load.
 */
#include "class/QVStudentCheckViewController.h"

#include <QPointer>

#include "class/QVUserImageNameCell.h"
#include "core/QVChangeAnswer.h"
#include "core/QVPushReload.h"
#include "core/QVPushRouteTable.h"
#include "core/VariantValue.h"
#include "core/class/QVClassTabTool.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
// The text for a failed list load also serves as the fallback for a failed decision.
QString failedText()
{
    return QString::fromUtf8(QVListRequest::kLoadFailedText);
}
} // namespace

QVStudentCheckViewController::QVStudentCheckViewController(QObject *parent) : ZRMyViewController(parent) {}

QVStudentCheckViewController::~QVStudentCheckViewController() = default;

void QVStudentCheckViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("成员审核"));
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVUserImageNameCell::kRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    requestParentsCheckDataInfo();
    // Registered after the table is built, because the handler leads to a reload of m_myTableView.
    QVPushReload::observe(this, {QString::fromLatin1(QVPushRouteTable::kStudentParentsModule)},
                          [this] { requestParentsCheckDataInfo(); });
}

void QVStudentCheckViewController::requestParentsCheckDataInfo()
{
    // Not cached: the indicator shows at every load.
    QVListRequest::load(
        this, {QVClassTabTool::joinRequestsPath(), QVClassTabTool::joinRequestsParameters(), QString()},
        [this](const QVariant &list, bool) {
            // The data must change before the reload, since the table takes its row count and
            // cells from m_data.
            m_data = list.toList();
            m_myTableView->reloadData();
        });
}

QString QVStudentCheckViewController::sheetMessage(const QVariantMap &request)
{
    // A parentsName of "A" and a username of "b01" give "A:b01". Both values go in with one arg()
    // call, so a "%2" inside the first is not taken for a placeholder.
    return QStringLiteral("%1:%2").arg(VariantValue::textValue(request.value(QStringLiteral("parentsName"))),
                                       VariantValue::textValue(request.value(QStringLiteral("username"))));
}

void QVStudentCheckViewController::decisionAccepted()
{
    UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(kDoneText));
    // The timer can fire after the page has gone, so it holds a guarded pointer. Until the new
    // list arrives, the decided request stays in the table.
    const QPointer<QVStudentCheckViewController> self(this);
    scheduledTimer(kReloadDelayMSecs, false, [self] {
        if (self)
            self->requestParentsCheckDataInfo();
    });
}

void QVStudentCheckViewController::receiveParentJoinWith(const QVariantMap &request)
{
    // The last argument judges the answer: no value means approved, a text is the problem handed
    // to decided().
    m_decision.send(
        view(), QString::fromUtf8(kSubmitText), QVClassTabTool::joinRequestPath(request),
        QStringLiteral("PUT"), {{QStringLiteral("xx"), QStringLiteral("xx")}}, failedText(),
        [this](const std::optional<QString> &problem) { decided(problem); },
        [](const QVariant &answer, const QString &failed) -> std::optional<QString> {
            // Only an explicit success approves.
            if (answer.typeId() == QMetaType::QVariantMap &&
                answer.toMap().value(QStringLiteral("success")).toBool())
                return std::nullopt;
            // Reached by an answer that is not a map, or whose "success" is missing or false. The
            // fallback makes sure a text comes back: without it, an answer for which
            // refusalMessage finds nothing would count as an approval.
            return QVChangeAnswer::refusalMessage(answer, failed).value_or(failed);
        });
}

void QVStudentCheckViewController::deleteParentInfoWith(const QVariantMap &request)
{
    // Passes no judge of its own, unlike the approval, so an explicit "success" is not demanded
    // here.
    m_decision.send(view(), QString::fromUtf8(kSubmitText), QVClassTabTool::joinRequestPath(request),
                    QStringLiteral("DELETE"), {}, failedText(),
                    [this](const std::optional<QString> &problem) { decided(problem); });
}

// Success is the absence of a value, not an empty text: an optional holding "" still takes the
// error branch. A failure starts no reload.
void QVStudentCheckViewController::decided(const std::optional<QString> &problem)
{
    if (problem)
        showErrorMsgWithMessage(*problem);
    else
        decisionAccepted();
}

int QVStudentCheckViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_data.size());
}

TableViewCell *QVStudentCheckViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    auto *cell = static_cast<QVUserImageNameCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVUserImageNameCell")));
    if (!cell)
        cell = new QVUserImageNameCell();
    cell->setViewWithInfo(m_data.value(indexPath.row()).toMap());
    return cell;
}

void QVStudentCheckViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                    const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Copied before the sheet opens: a push may replace m_data meanwhile, and the row number could
    // then point to another parent's request.
    const QVariantMap request = m_data.value(indexPath.row()).toMap();
    const QPointer<QVStudentCheckViewController> self(this);
    ZRActionSheet::showWithTitles({QStringLiteral("通过"), QStringLiteral("拒绝")}, sheetMessage(request), 1,
                                  [self, request](int index) {
                                      if (!self)
                                          return;
                                      // The index follows the order of the titles, 0 to approve
                                      // and 1 to reject; another value sends nothing.
                                      if (index == 0)
                                          self->receiveParentJoinWith(request);
                                      else if (index == 1)
                                          self->deleteParentInfoWith(request);
                                  });
}
