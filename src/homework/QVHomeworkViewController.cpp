/*
 * Shows the homework or activity records of the current class or course and opens the detail,
 * submit and publish screens from them. viewDidLoad builds the table and starts the first load;
 * pulling down, a push for the homework module and the refresh blocks given to opened screens all
 * run the same requestHomeworkDataInfo. Its answer reaches dealNoticeDataWithData, the one place
 * that replaces m_homeworkData. A delete does not touch the rows either: it waits for the server
 * and then loads the list again.
 */
#include "homework/QVHomeworkViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVPushReload.h"
#include "core/QVPushRouteTable.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/homework/QVHomeworkList.h"
#include "homework/QVAddHomeworkViewController.h"
#include "homework/QVHomeworkCell.h"
#include "homework/QVHomeworkDetailViewController.h"
#include "homework/QVSubmitHomeworkOrActivityViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Window.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UITableView_Pull.h"

using namespace platform::ui;

namespace {
const QString kHomeworkListCellIdentifier = QStringLiteral("QVHomeworkCell");

QString homeworkListText(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QVHomeworkViewController::QVHomeworkViewController(QObject *parent) : ZRMyViewController(parent) {}

QVHomeworkViewController::~QVHomeworkViewController() = default;

// Worked out for each request instead of being stored, so the name follows the current class and
// matches the type, class and course sent as parameters.
QString QVHomeworkViewController::cacheName() const
{
    return QVHomeworkList::listCacheName(m_aType, QVUserTool::currentClassId(), m_courseData);
}

void QVHomeworkViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    view()->setBackgroundColor(QVLook::fieldColor());
    // A title set by the opener wins; the title for the type is only the fallback.
    setNaviBarTitle(title().isEmpty() ? QVHomeworkList::listTitle(m_aType) : title());
    // Only user type 0 may publish, the same type that may delete rows below.
    if (QVUserTool::currentUserType() == 0) {
        m_addButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
            homeworkListText(QVHomeworkList::kAddTitle), this, [this] { addHomeworkButtonPressed(); });
        setNaviBarRightBtn(m_addButton);
    }

    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(QVLook::fieldColor());
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);

    requestHomeworkDataInfo();

    // The table keeps the pull block, so the block holds a guarded pointer instead of a bare
    // `this`.
    QPointer<QVHomeworkViewController> self(this);
    m_myTableView->addPullToRefresh([self] {
        if (self)
            self->requestFoodDataWhenPullDown();
    });
    QVPushReload::observe(this, {QString::fromLatin1(QVPushRouteTable::kHomeworkModule)},
                          [this] { requestHomeworkDataInfo(); });
}

void QVHomeworkViewController::requestHomeworkDataInfo()
{
    QVListRequest::Request request;
    request.path = homeworkListText(QVHomeworkList::kListPath);
    // The user type and student id go along with type, class and course, so the answer can depend
    // on who is asking. The last block passed to load stops the pull indicator, whether a pull or
    // something else started the load.
    request.parameters =
        QVHomeworkList::listParameters(m_aType, QVUserTool::currentClassId(), m_courseData,
                                       QVUserTool::currentUserType(), QVUserTool::currentStudentId());
    request.cacheName = cacheName();
    request.kind = QVListRequest::Kind::List;
    QVListRequest::load(
        this, request,
        [this](const QVariant &data, bool cached) {
            // The read time counts a list the server answered, not one read from the cache.
            if (!cached)
                QVUserTool::saveReadTimeWithContentDataType(QVHomeworkList::kReadTimeKind);
            dealNoticeDataWithData(data);
        },
        [this](bool) { UITableView_Pull::stopRefreshAnimating(m_myTableView); });
}

void QVHomeworkViewController::requestFoodDataWhenPullDown()
{
    requestHomeworkDataInfo();
}

void QVHomeworkViewController::dealNoticeDataWithData(const QVariant &data)
{
    // Anything but a list is ignored and the rows already shown stay; an empty list is accepted
    // and clears the table.
    if (data.typeId() != QMetaType::QVariantList)
        return;
    m_homeworkData = data.toList();
    if (m_myTableView)
        m_myTableView->reloadData();
}

// A row past the end gives an empty map, because value() falls back to an empty QVariant.
// askToDeleteHomework relies on this to ignore such a row.
QVariantMap QVHomeworkViewController::recordAt(int row) const
{
    return m_homeworkData.value(row).toMap();
}

int QVHomeworkViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_homeworkData.size());
}

// Measured from the record alone, so the height is known without a cell; the font and screen width
// used here have to match what the cell draws with.
std::optional<qreal> QVHomeworkViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                const IndexPath &indexPath)
{
    return QVHomeworkList::rowHeight(recordAt(indexPath.row()), QVLook::bodyFont(),
                                     Window::keyScreenSize().width());
}

TableViewCell *QVHomeworkViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                        const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVHomeworkCell *>(
        tableView->dequeueReusableCellWithIdentifier(kHomeworkListCellIdentifier));
    // Controller, delegate and tool line are set once per cell. Doing this outside the branch
    // would add another tool line each time a cell is reused.
    if (!cell) {
        cell = new QVHomeworkCell(kHomeworkListCellIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->setPViewController(this);
        cell->setDelegate(this);
        cell->addToolLine();
    }
    // Both flags are false for a list row; the detail screen's header passes true and its finished
    // state to the same method.
    cell->setViewWithNewsInfo(recordAt(indexPath.row()), false, false);
    return cell;
}

// A tap on the row itself opens the comments, while the row's buttons choose the list through
// homeworkCell.
void QVHomeworkViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    pushDetailViewWithType(
        QVHomeworkList::kCommentList, indexPath,
        VariantValue::boolValue(recordAt(indexPath.row()).value(QStringLiteral("completed"))));
}

void QVHomeworkViewController::homeworkCell(QVHomeworkCell *cell, int clickAtIndex, bool isSubmitWork)
{
    // The row is looked up when the button is pressed, because a reused cell does not stay with
    // one record. A cell the table no longer places gives an invalid path, and the press is
    // dropped.
    const IndexPath indexPath = m_myTableView->indexPathForCell(cell);
    if (!indexPath.isValid())
        return;
    const QVariantMap record = recordAt(indexPath.row());
    // Here the cell decides whether the press means handing in. Otherwise the button's index
    // serves directly as the list to open: 0 for submissions, 1 for comments.
    if (isSubmitWork) {
        auto *submit = new QVSubmitHomeworkOrActivityViewController();
        submit->setAType(m_aType);
        submit->setHomeworkId(record.value(QStringLiteral("id")));
        QPointer<QVHomeworkViewController> self(this);
        submit->setNeedRefresh([self] {
            if (self)
                self->requestHomeworkDataInfo();
        });
        tabPushViewController(submit);
        return;
    }
    pushDetailViewWithType(clickAtIndex, indexPath,
                           VariantValue::boolValue(record.value(QStringLiteral("completed"))));
}

// Type, list, finished state and id are all set before the push, since the detail screen reads
// them in viewDidLoad for its title, cache name and first request.
void QVHomeworkViewController::pushDetailViewWithType(int type, const IndexPath &indexPath, bool isFinshed)
{
    auto *detail = new QVHomeworkDetailViewController();
    detail->setCheckType(type);
    detail->setDetailType(m_aType);
    detail->setIsFinshed(isFinshed);
    detail->setDataId(recordAt(indexPath.row()).value(QStringLiteral("id")));
    QPointer<QVHomeworkViewController> self(this);
    // The detail screen runs this after a hand-in, a sent comment or a deleted comment, which
    // brings the rows here up to date while it is still open.
    detail->setNeedRefresh([self] {
        if (self)
            self->requestHomeworkDataInfo();
    });
    tabPushViewController(detail);
}

void QVHomeworkViewController::addHomeworkButtonPressed()
{
    auto *publish = new QVAddHomeworkViewController();
    // Type and course go to the publish screen, so the new record is created for the list shown
    // here.
    publish->setAType(m_aType);
    publish->setCourseData(m_courseData);
    QPointer<QVHomeworkViewController> self(this);
    publish->setNeedRefresh([self] {
        if (self)
            self->requestHomeworkDataInfo();
    });
    tabPushViewController(publish);
}

bool QVHomeworkViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &)
{
    // This governs the swipe only; askToDeleteHomework checks the user type again for calls that
    // come another way.
    return QVUserTool::currentUserType() == 0;
}

void QVHomeworkViewController::tableViewCommitEditingStyle(TableView *, TableViewCell::EditingStyle style,
                                                           const IndexPath &indexPath)
{
    if (style == TableViewCell::EditingStyle::Delete)
        askToDeleteHomework(recordAt(indexPath.row()));
}

void QVHomeworkViewController::askToDeleteHomework(const QVariantMap &record)
{
    if (record.isEmpty() || QVUserTool::currentUserType() != 0)
        return;
    QPointer<QVHomeworkViewController> self(this);
    // The alert keeps a copy of the record, not the row number: the list may reload while the
    // question is open, and the same row could then hold another homework.
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, record](int index) {
            // Index 0 is the first title in the list below, the delete button; cancelling gives 1
            // and changes nothing.
            if (self && index == 0)
                self->sureDeleteHomework(record);
        },
        homeworkListText(QVHomeworkList::kDeleteTitle), homeworkListText(QVHomeworkList::kDeleteHomeworkText),
        QString(),
        {homeworkListText(QVHomeworkList::kDeleteButtonTitle),
         homeworkListText(QVHomeworkList::kCancelButtonTitle)});
}

void QVHomeworkViewController::sureDeleteHomework(const QVariantMap &record)
{
    // One delete at a time: a second confirmation during a running request is dropped. Going on
    // would replace m_deleteClient while its request is still out.
    if (m_deleting)
        return;
    m_deleting = true;
    m_deleteClient =
        std::make_unique<HSHttpClient>(view(), true, homeworkListText(QVHomeworkList::kDeletingText));
    // The fallback text for both ways to fail, a refusal without a message of its own and a failed
    // request.
    const QString failed = homeworkListText(QVListRequest::kLoadFailedText);
    m_deleteClient->httpResqustSessionWithUrlString(
        QVHomeworkList::deleteHomeworkPath(record.value(QStringLiteral("id"))), QStringLiteral("DELETE"), {},
        [this, failed](const QVariant &answer) {
            // Each of the two blocks has to clear the flag; one that left it set would block every
            // later delete on this screen.
            m_deleting = false;
            // An answer that arrives may still be a refusal; the list is then left as it is and
            // only the message shows.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                showErrorMsgWithMessage(*refusal);
                return;
            }
            // The row disappears only when the reloaded list comes back without it.
            requestHomeworkDataInfo();
        },
        [this, failed](const platform::HttpError &error) {
            m_deleting = false;
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, failed));
        });
}
