/*
 * Runs the comments screen of one homework: it lists the comments, posts new ones from the input
 * bar and deletes one after a confirmation. The homework id has to be set before viewDidLoad,
 * which builds the views and starts the first load. Posting and deleting share one busy flag and
 * one client, so only one of them runs at a time, and both clear the flag whether the request
 * succeeds or fails. A change the server accepts ends in changed(), which tells the owner and
 * reloads the list; a post that is refused or fails puts its text back in the bar.
 */
#include "homework/QVHomeworkCommentView.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVCommentRule.h"
#include "core/homework/QVOlderHomework.h"
#include "homework/QVHomeworkCommentCell.h"
#include "platform/ui/Window.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
const QString kHomeworkCommentCellIdentifier = QStringLiteral("QVHomeworkCommentCell");

// The shared texts are UTF-8 char constants; decoding them explicitly keeps the Chinese ones
// intact.
QString homeworkCommentText(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QVHomeworkCommentView::QVHomeworkCommentView(QObject *parent) : ZRMyViewController(parent) {}

QVHomeworkCommentView::~QVHomeworkCommentView() = default;

void QVHomeworkCommentView::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(Qt::white);
    setNaviBarTitle(homeworkCommentText(QVOlderHomework::kCommentsTitle));
    // The table ends exactly where the input bar begins: the navigation bar's height plus this
    // height comes to bounds.height() - kInputBarHeight.
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight - kInputBarHeight),
                                  TableView::Style::Plain);
    // Clear, so that the "暂无评论" line behind it shows through.
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);

    m_inputBarView =
        new QVInputBarView(QRectF(0, bounds.height() - kInputBarHeight, bounds.width(), kInputBarHeight));
    m_inputBarView->setDelegate(this);
    m_inputBarView->setPlaceholder(QStringLiteral("发表评论"));
    m_inputBarView->setAutomaticClear(false);
    m_inputBarView->setBackgroundColor(QColor::fromRgbF(0.921f, 0.921f, 0.921f, 1.0f));
    view()->addSubview(m_inputBarView);
    // Comes last because showComments reloads the table, which must exist by the time an answer is
    // shown.
    requestHomeworkCommentDataInfo();
}

// Both the parameters and the cache name are made from the homework id, so the id must not be
// changed between the two. The callback's second argument is ignored: each answer is shown the
// same way.
void QVHomeworkCommentView::requestHomeworkCommentDataInfo()
{
    QVListRequest::Request request;
    request.path = homeworkCommentText(QVOlderHomework::kCommentPath);
    request.parameters = QVOlderHomework::commentsParameters(m_homeworkId);
    request.cacheName = QVOlderHomework::commentsCacheName(m_homeworkId);
    QVListRequest::load(this, request, [this](const QVariant &data, bool) { showComments(data); });
}

// An answer that holds no list turns into an empty one, which clears the table and brings up the
// no-comments line. The data is stored before the reload because the row count, heights and cells
// are all read from it.
void QVHomeworkCommentView::showComments(const QVariant &data)
{
    m_commentData = data.toList();
    UIViewController_ZRPOP::noneDataTipShow(this, m_commentData.isEmpty(),
                                            homeworkCommentText(QVOlderHomework::kNoCommentsText));
    m_myTableView->reloadData();
}

int QVHomeworkCommentView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_commentData.size());
}

// value() gives an empty record for a row outside the list instead of failing. The font and screen
// width are those the cell lays itself out with, so the two have to change together.
std::optional<qreal> QVHomeworkCommentView::tableViewHeightForRowAtIndexPath(TableView *,
                                                                             const IndexPath &indexPath)
{
    return QVOlderHomework::commentHeight(m_commentData.value(indexPath.row()).toMap(), QVLook::bodyFont(),
                                          Window::keyScreenSize().width());
}

TableViewCell *QVHomeworkCommentView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                     const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVHomeworkCommentCell *>(
        tableView->dequeueReusableCellWithIdentifier(kHomeworkCommentCellIdentifier));
    // Style and callback are set only when a row is created and stay with it through reuse; the
    // comment is filled in each time.
    if (!cell) {
        cell = new QVHomeworkCommentCell(kHomeworkCommentCellIdentifier);
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->setBackgroundColor(Qt::white);
        // The callback lives as long as the row, so it holds the screen weakly. It carries no row
        // number, which would go stale on reuse; the pressed row is passed instead.
        QPointer<QVHomeworkCommentView> self(this);
        cell->setDelegate([self](QVHomeworkCommentCell *pressed, int index) {
            if (self)
                self->homeworkCommentCell(pressed, index);
        });
    }
    cell->setViewWithData(m_commentData.value(indexPath.row()).toMap());
    return cell;
}

void QVHomeworkCommentView::homeworkCommentCell(QVHomeworkCommentCell *cell, int clickAtIndex)
{
    // The row's own comment, taken now: a reload before the answer cannot swap it for another.
    const QVariantMap comment = cell->data();
    // Index 0 is the delete button, the only one the row reports. An empty record means there is
    // no comment to delete.
    if (clickAtIndex != 0 || comment.isEmpty())
        return;
    QPointer<QVHomeworkCommentView> self(this);
    // The index follows the order of the titles below: 0 is delete and 1 is cancel, so swapping
    // them would make cancel delete. The screen may be gone by the time the alert is answered,
    // hence the weak pointer.
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, comment](int index) {
            if (self && index == 0)
                self->sureDelete(comment);
        },
        QString(), homeworkCommentText(QVOlderHomework::kDeleteCommentText), QString(),
        {homeworkCommentText(QVOlderHomework::kDeleteButtonTitle),
         homeworkCommentText(QVOlderHomework::kCancelButtonTitle)});
}

// Runs after the confirmation. If another change is still under way, the delete is dropped without
// a message and has to be asked for again.
void QVHomeworkCommentView::sureDelete(const QVariantMap &comment)
{
    if (m_changing)
        return;
    m_changing = true;
    // Assigning a new client destroys the previous one, so this must stay behind the m_changing
    // check, which ensures that no change is still waiting on it.
    m_changeClient =
        std::make_unique<HSHttpClient>(view(), true, homeworkCommentText(QVOlderHomework::kSendingText));
    const QString failed = homeworkCommentText(QVOlderHomework::kCommentFailedText);
    m_changeClient->httpResqustSessionWithUrlString(
        QVOlderHomework::deleteCommentPath(comment), QStringLiteral("DELETE"), {},
        [this, failed](const QVariant &answer) {
            // Cleared before the answer is judged, so that a refusal does not block later changes.
            // An answer that arrives can still be a refusal; only one without a refusal message
            // leads to changed().
            m_changing = false;
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                showErrorMsgWithMessage(*refusal);
                return;
            }
            changed();
        },
        [this, failed](const platform::HttpError &error) {
            m_changing = false;
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, failed));
        });
}

// The text is judged before the busy flag is looked at, so a text the rule refuses gets its alert
// even while another change is running. When the verdict is Nothing, the call ends without a
// request or an alert.
void QVHomeworkCommentView::inputBarView(QVInputBarView *, const QString &sendWithText)
{
    const QVCommentRule::Verdict verdict = QVCommentRule::verdict(sendWithText);
    if (verdict.outcome == QVCommentRule::Outcome::Nothing)
        return;
    if (verdict.outcome == QVCommentRule::Outcome::Refused) {
        UIViewController_ZRPOP::popAlertWithTitle(this, verdict.alertTitle, verdict.alertText);
        restoreComment(sendWithText);
        return;
    }
    // One change at a time: a send while one is on its way keeps the text for later.
    if (m_changing) {
        restoreComment(sendWithText);
        return;
    }
    m_changing = true;
    m_changeClient =
        std::make_unique<HSHttpClient>(view(), true, homeworkCommentText(QVOlderHomework::kSendingText));
    const QString failed = homeworkCommentText(QVOlderHomework::kCommentFailedText);
    m_changeClient->httpResqustSessionWithUrlString(
        homeworkCommentText(QVOlderHomework::kCommentPath), QStringLiteral("POST"),
        {{QStringLiteral("homeworkId"), m_homeworkId}, {QStringLiteral("description"), sendWithText}},
        [this, failed, sendWithText](const QVariant &answer) {
            m_changing = false;
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                showErrorMsgWithMessage(*refusal);
                restoreComment(sendWithText);
                return;
            }
            changed();
        },
        [this, failed, sendWithText](const platform::HttpError &error) {
            m_changing = false;
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, failed));
            restoreComment(sendWithText);
        });
}

// Reached only after an accepted post or delete. The owner's callback is optional; the list here
// is fetched again rather than edited in place, so it shows what the server now holds.
void QVHomeworkCommentView::changed()
{
    if (m_refreshHomeworkData)
        m_refreshHomeworkData();
    requestHomeworkCommentDataInfo();
}

// Used on every path where a comment was not accepted, so the user need not type it again. The bar
// exists only once viewDidLoad has run.
void QVHomeworkCommentView::restoreComment(const QString &text)
{
    if (m_inputBarView)
        m_inputBarView->restoreSentText(text);
}

// Dragging the list takes the focus away from the input bar.
void QVHomeworkCommentView::scrollViewWillBeginDragging(ScrollView *)
{
    if (m_inputBarView)
        m_inputBarView->textResignFirstResponder();
}
