/*
 * Lists wrong questions for the current class, course and filters, and lets them be opened,
 * deleted or marked as typical. Loading the view requests nothing: requestWrongQuestionData has to
 * be called, and its result passes through dealWrongQuestionData into m_sourceData, which the
 * table reads. Cell buttons and the swipe action copy the record, ask for confirmation and send
 * the change; once it is accepted the whole list is requested again, so rows are never altered
 * locally.
 */
#include "wrongbook/QVWrongContentViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "platform/ui/AlertView.h"
#include "widgets/QVListRequest.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "wrongbook/QVWrongDetailViewController.h"
#include "wrongbook/QVWrongTableViewCell.h"

using namespace platform::ui;

QVWrongContentViewController::QVWrongContentViewController(QObject *parent) : ZRMyViewController(parent) {}

QVWrongContentViewController::~QVWrongContentViewController() = default;

// Read afresh at every call, so that rows and actions follow the current user's type.
bool QVWrongContentViewController::isTeacher()
{
    return QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher;
}

void QVWrongContentViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    hideNaviBar(true);
    showBarShadowView(false);
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QColor(240, 240, 240));
    m_myTableView = new TableView(bounds, TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    // Loading the view puts the default filters back, so filters of one's own have to be set after
    // that.
    initSearchParameter();
}

void QVWrongContentViewController::initSearchParameter()
{
    m_filters = QVWrongBookTool::Filters();
}

// Loads the list for the filters as they stand; call it again after changing them.
void QVWrongContentViewController::requestWrongQuestionData()
{
    // Asking for the view loads it. This has to happen before m_filters is read, since viewDidLoad
    // resets the filters and creates the table that the result reloads.
    if (!isViewLoaded())
        view();
    // Request and cache name are built from the same filters, class and course, so that a cached
    // list belongs to the query it is shown for.
    const QVariant classId = QVUserTool::currentClassId();
    QVListRequest::load(this,
                        {QString::fromLatin1(QVWrongBookTool::kWrongPath),
                         QVWrongBookTool::listParameters(m_filters, classId, m_courseId),
                         QVWrongBookTool::listCacheName(m_filters, classId, m_courseId)},
                        [this](const QVariant &list, bool) { dealWrongQuestionData(list); });
}

// Takes cached and fresh lists alike; a result of another type leaves the present rows alone.
void QVWrongContentViewController::dealWrongQuestionData(const QVariant &list)
{
    if (list.typeId() != QMetaType::QVariantList)
        return;
    m_sourceData = list.toList();
    m_myTableView->reloadData();
}

// Hands over just the id, not the record.
void QVWrongContentViewController::enterDetailViewWithInfo(const QVariantMap &info)
{
    auto *detail = new QVWrongDetailViewController();
    detail->setWrongId(info.value(QStringLiteral("id")));
    // When m_pViewController is set it does the pushing; otherwise, or once it has been destroyed,
    // this controller does.
    ZRMyViewController *opener = m_pViewController ? m_pViewController.data() : this;
    opener->tabPushViewController(detail);
}

void QVWrongContentViewController::changeFailed(const platform::HttpError &error)
{
    showErrorMsgWithMessage(
        QVChangeAnswer::failureText(error, QString::fromUtf8(QVWrongBookTool::kLoadFailedText)));
}

// Sends the deletion without asking; both callers confirm first. The row stays until the new list
// arrives.
void QVWrongContentViewController::deleteWrongWithData(const QVariantMap &data)
{
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("删除"));
    const QPointer<QVWrongContentViewController> self(this);
    client->httpResqustSessionWithUrlString(
        QVWrongBookTool::deletePath(data.value(QStringLiteral("id"))), QStringLiteral("DELETE"), {},
        [self](const QVariant &answer) {
            if (!self)
                return;
            // The success callback can still carry a refusal in its answer. Its message is shown
            // and the list is not requested again, as nothing is taken to have changed.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(
                    answer, QString::fromUtf8(QVWrongBookTool::kLoadFailedText))) {
                self->showErrorMsgWithMessage(*refusal);
                return;
            }
            self->requestWrongQuestionData();
        },
        [self](const platform::HttpError &error) {
            if (self)
                self->changeFailed(error);
        });
}

// Flips the typical mark: a typical question is sent 0, any other 1. The id comes from data but
// the present state from m_selectQuestionData, so the caller must have set both to the same
// record.
void QVWrongContentViewController::putWrongTypicalStateWithData(const QVariantMap &data)
{
    if (!isTeacher())
        return;
    const bool typical = QVWrongBookTool::isTypical(m_selectQuestionData);
    HSHttpClient *client = httpClientshowHUD(true, QString());
    const QPointer<QVWrongContentViewController> self(this);
    // Uses the same path as the deletion; only the method, PUT, and the body differ.
    client->httpResqustDataSecWithUrlString(
        QVWrongBookTool::deletePath(data.value(QStringLiteral("id"))), QStringLiteral("PUT"),
        {{QStringLiteral("typical"), typical ? 0 : 1}},
        [self](const QVariant &answer) {
            if (!self)
                return;
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(
                    answer, QString::fromUtf8(QVWrongBookTool::kLoadFailedText))) {
                self->showErrorMsgWithMessage(*refusal);
                return;
            }
            self->requestWrongQuestionData();
        },
        [self](const platform::HttpError &error) {
            if (self)
                self->changeFailed(error);
        });
}

// Serves the buttons inside a cell. The cell is resolved to its row at the time of the press,
// since reuse and reloads move cells between rows, and a row outside the list is ignored.
void QVWrongContentViewController::wrongTableViewCell(QVWrongTableViewCell *cell, int operateWithType)
{
    const IndexPath indexPath = m_myTableView->indexPathForCell(cell);
    if (indexPath.row() < 0 || indexPath.row() >= m_sourceData.size())
        return;
    m_selectQuestionData = m_sourceData.at(indexPath.row()).toMap();
    const QPointer<QVWrongContentViewController> self(this);
    // Each confirmation acts on the record chosen when it opened, even after a reload.
    const QVariantMap chosen = m_selectQuestionData;
    switch (operateWithType) {
    case kOpenDetail:
        enterDetailViewWithInfo(chosen);
        break;
    case kDelete:
        // "删除" stands first among the buttons here, so index 0 confirms; in
        // tableViewCommitEditingStyle it is index 1.
        UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
            [self, chosen](int index) {
                if (self && index == 0)
                    self->deleteWrongWithData(chosen);
            },
            QString(), QString::fromUtf8(kDeleteQuestion), QString(),
            {QStringLiteral("删除"), QStringLiteral("取消")});
        break;
    case kTypicalSwitch:
        if (!isTeacher())
            break;
        // The question names the state the mark will change to, the opposite of the record's
        // present one.
        UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
            [self, chosen](int index) {
                if (self && index == 0) {
                    // Another press may have replaced the selection while the alert was open; it
                    // is put back because putWrongTypicalStateWithData reads the state from there.
                    self->m_selectQuestionData = chosen;
                    self->putWrongTypicalStateWithData(chosen);
                }
            },
            QString(),
            QVWrongBookTool::isTypical(chosen) ? QStringLiteral("确定将此条错题设为非典型错题？")
                                               : QStringLiteral("确定将此条错题设为典型错题？"),
            QString(), {QStringLiteral("确定"), QStringLiteral("取消")});
        break;
    default:
        break;
    }
}

int QVWrongContentViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_sourceData.size());
}

// Look, delegate and controller are set once per cell; everything that depends on the row or the
// user is set again each time, as a reused cell keeps its former state.
TableViewCell *QVWrongContentViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVWrongTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVWrongTableViewCell::kReuseIdentifier)));
    if (!cell) {
        cell = new QVWrongTableViewCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        // The same choice as in enterDetailViewWithInfo: m_pViewController if there is one, else
        // this controller.
        cell->setPViewController(m_pViewController ? static_cast<ViewController *>(m_pViewController.data())
                                                   : this);
        cell->setDelegate(this);
        cell->addBottomLine();
    }
    cell->setTypicalSwitchShown(isTeacher());
    cell->setViewWithInfo(m_sourceData.value(indexPath.row()).toMap(), indexPath.row());
    cell->setRightButtonWithState(m_contentType == 0 ? 1 : 0);
    return cell;
}

// Measured from the same record the cell will show: a cell height of 120 makes a row of 130.
std::optional<qreal>
QVWrongContentViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // A 10-point gap under each row sets the rows apart.
    return QVWrongTableViewCell::cellHeightWithInfo(m_sourceData.value(indexPath.row()).toMap()) + 10;
}

void QVWrongContentViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    if (indexPath.row() >= 0 && indexPath.row() < m_sourceData.size())
        enterDetailViewWithInfo(m_sourceData.at(indexPath.row()).toMap());
}

// Swiping a row to delete it is for teachers; the editing style and the commit below test the same
// condition.
bool QVWrongContentViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return isTeacher();
}

TableViewCell::EditingStyle
QVWrongContentViewController::tableViewEditingStyleForRowAtIndexPath(TableView *, const IndexPath &)
{
    return isTeacher() ? TableViewCell::EditingStyle::Delete : TableViewCell::EditingStyle::None;
}

// The swipe action's way to the deletion; user and row are checked once more before the record is
// read.
void QVWrongContentViewController::tableViewCommitEditingStyle(TableView *tableView,
                                                               TableViewCell::EditingStyle,
                                                               const IndexPath &indexPath)
{
    if (!isTeacher() || indexPath.row() < 0 || indexPath.row() >= m_sourceData.size())
        return;
    // Closes the row's delete button before the alert opens, so that it does not stay open if the
    // user cancels.
    tableView->hideDeleteConfirmation(true);
    // A copy rather than the row number: a reload during the alert could put another question in
    // that row.
    const QVariantMap chosen = m_sourceData.at(indexPath.row()).toMap();
    const QPointer<QVWrongContentViewController> self(this);
    // "取消" is the cancel button: an alert dismissed without a choice answers it and deletes nothing.
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, chosen](int index) {
            // The cancel button takes index 0, which moves "删除" to 1.
            if (self && index == 1)
                self->deleteWrongWithData(chosen);
        },
        QStringLiteral("提示"), QString::fromUtf8(kDeleteQuestion), QStringLiteral("取消"),
        {QStringLiteral("删除")});
}
