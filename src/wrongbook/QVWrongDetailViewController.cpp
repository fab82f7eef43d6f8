/*
 * Shows one record in a table, with the question in section 0 and its comments in section 1, and
 * runs the input bar for comments and replies. showDetail is where the record and its comment list
 * are replaced, always together, before the table reloads. Sending and deleting do not edit that
 * state; once the server accepts, they request the record again. The bar's tag tells a comment
 * from a reply, and through keyForTag it also picks the cache key for unsent text. The selected
 * comment is shared by the reply, its key and the delete sheet.
 */
#include "wrongbook/QVWrongDetailViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/wrongbook/QVWrongBookTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"
#include "wrongbook/QVWrongCommentCell.h"
#include "wrongbook/QVWrongCommentFootView.h"
#include "wrongbook/QVWrongCommentHeadView.h"
#include "wrongbook/QVWrongTableViewCell.h"

using namespace platform::ui;

QVWrongDetailViewController::QVWrongDetailViewController(QObject *parent) : ZRMyViewController(parent) {}

QVWrongDetailViewController::~QVWrongDetailViewController()
{
    // The observers registered in viewDidLoad capture this, so they must be gone before the
    // members are destroyed; a later keyboard notification would otherwise run on a dead object.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The prefix keeps the two kinds of id apart in one cache: question 5 gives "wrong_5" and comment
// 5 gives "comment_5", so neither overwrites the other's text.
QString QVWrongDetailViewController::questionKey(const QVariant &wrongId)
{
    return QStringLiteral("wrong_") + VariantValue::textValue(wrongId);
}

QString QVWrongDetailViewController::replyKey(const QVariant &commentId)
{
    return QStringLiteral("comment_") + VariantValue::textValue(commentId);
}

void QVWrongDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("详情"));
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(Qt::white);
    // The table fills the room between the navigation bar and the comment bar, so its frame ends
    // exactly where the bottom bar begins. keepListAboveTheBar starts from that lower edge.
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight - kBottomBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(Qt::white);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 is the back of the stacking order, so subviews that are already there stay in front
    // of the list.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this, QString::fromLatin1(kKeyboardWillShowNotification),
        [this](const platform::Notification &notification) { keepListAboveTheBar(notification); });
    center.addObserver(this, QString::fromLatin1(kKeyboardWillHideNotification),
                       [this](const platform::Notification &) {
                           // Undoes the inset that keepListAboveTheBar set; without this the list
                           // would keep empty room at its end after the keyboard has gone.
                           if (m_myTableView)
                               m_myTableView->setContentInset(QMarginsF());
                       });

    auto *bottomBar =
        new View(QRectF(0, bounds.height() - kBottomBarHeight, bounds.width(), kBottomBarHeight));
    bottomBar->setTag(kBottomBarTag);
    bottomBar->setBackgroundColor(QColor(246, 246, 246));
    // The flexible top margin keeps the bar at the lower edge when the view changes height, while
    // the table above it takes up the difference.
    bottomBar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    bottomBar->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, bounds.width(), 0.5)));
    m_commentButton = new Button(QRectF(10, 8, bounds.width() - 20, kBottomBarHeight - 16));
    m_commentButton->setTitle(QStringLiteral("评论"));
    m_commentButton->setTitleColor(QVLook::mutedColor());
    m_commentButton->titleLabel()->setFont(QVLook::bodyFont());
    m_commentButton->setBackgroundColor(Qt::white);
    m_commentButton->setCornerRadius(4);
    m_commentButton->setClipsToBounds(true);
    m_commentButton->setBorderColor(QColor(Qt::lightGray));
    m_commentButton->setBorderWidth(0.5);
    m_commentButton->addTarget(
        this, [this] { commentButtonPressed(); }, Control::TouchUpInside);
    bottomBar->addSubview(m_commentButton);
    view()->addSubview(bottomBar);

    // Comes last because showDetail reloads m_myTableView without a null check, so the table must
    // exist however early an answer arrives.
    requestWrongDetailData();
}

void QVWrongDetailViewController::requestWrongDetailData()
{
    QVListRequest::Request request;
    // Whatever its name suggests, the path from deletePath is used here to load the record.
    request.path = QVWrongBookTool::deletePath(m_wrongId);
    request.cacheName = QVWrongBookTool::detailCacheName(m_wrongId);
    request.kind = QVListRequest::Kind::Record;
    // The callback ignores its second argument: every answer goes through showDetail in the same
    // way, and a later one replaces an earlier one.
    QVListRequest::load(this, request, [this](const QVariant &data, bool) { showDetail(data); });
}

void QVWrongDetailViewController::showDetail(const QVariant &data)
{
    // Anything but a map leaves the record on screen untouched, so an odd answer cannot empty the
    // page.
    if (data.typeId() != QMetaType::QVariantMap)
        return;
    m_wrongData = data.toMap();
    // Taken from the same map, so record and comments stay in step. A missing "commentList" gives
    // an empty list, and the table then has just the question section.
    m_commentListData = m_wrongData.value(QStringLiteral("commentList")).toList();
    m_myTableView->reloadData();
}

// Looks up kept text under the record's own id, while keyForTag saves it under m_wrongId. The text
// is found again only when both ids turn into the same string.
void QVWrongDetailViewController::commentButtonPressed()
{
    // Before the record arrives the comment still goes under the opener's id; no text is restored.
    showInputViewWithTag(kCommentTag, QStringLiteral("评论"),
                         m_wrongData.isEmpty() ? QString()
                                               : questionKey(m_wrongData.value(QStringLiteral("id"))));
}

void QVWrongDetailViewController::showInputViewWithTag(int tag, const QString &placeholder,
                                                       const QString &key)
{
    const QSizeF screen = Window::keyScreenSize();
    // The bar is created just below the lower screen edge: on a screen 800 high its y is 800, so
    // nothing of it shows at first.
    auto *bar = new QVInputBarView(QRectF(0, screen.height(), screen.width(), kInputBarHeight));
    // Must be set before the bar takes the focus: the keyboard notification that follows reaches
    // keepListAboveTheBar, which does nothing while this pointer is null.
    m_inputBarView = bar;
    // The tag is read back when the bar sends or closes; keyForTag and the choice between comment
    // and reply depend on it.
    bar->setTag(tag);
    bar->setPlaceholder(placeholder);
    bar->setDelegate(this);
    bar->setAutomaticHidden(true);
    bar->setBackgroundColor(QColor::fromRgbF(0.921f, 0.921f, 0.921f, 1.0f));
    view()->addSubview(bar);
    bar->textBecomeFirstResponder();
    // Without a kept text the bar's default is not touched at all, rather than being set to an
    // empty string.
    if (!key.isEmpty() && m_commentContentCache.contains(key))
        bar->setDefaultText(m_commentContentCache.value(key));
}

QString QVWrongDetailViewController::keyForTag(int tag) const
{
    // The reply key follows the comment selected at the moment of the call. Any other tag falls
    // through to the question's key.
    if (tag == kReplyTag)
        return replyKey(m_selectedCommentDic.value(QStringLiteral("id")));
    return questionKey(m_wrongId);
}

void QVWrongDetailViewController::inputBarViewDismiss(QVInputBarView *inputBarView,
                                                      const QString &withContent)
{
    // An empty text is not stored, so closing an empty bar leaves a text kept earlier in place.
    if (!inputBarView || withContent.isEmpty())
        return;
    m_commentContentCache.insert(keyForTag(inputBarView->tag()), withContent);
}

void QVWrongDetailViewController::inputBarView(QVInputBarView *inputBarView, const QString &sendWithText)
{
    if (!inputBarView)
        return;
    const int tag = inputBarView->tag();
    // Fixed before the request and captured by value: a reply to comment 7 still clears
    // "comment_7" if comment 9 has been selected by the time the answer comes.
    const QString key = keyForTag(tag);
    switch (QVWrongBookTool::commentOutcome(sendWithText)) {
    case QVWrongBookTool::CommentOutcome::Nothing:
        return;
    case QVWrongBookTool::CommentOutcome::TooLong:
        UIViewController_ZRPOP::popAlertWithTitle(this, QStringLiteral("提示"),
                                                  QString::fromUtf8(QVWrongBookTool::kTooLongText));
        // A text that is too long is not sent, but it is kept and put back into the bar so that
        // the user can shorten it.
        m_commentContentCache.insert(key, sendWithText);
        inputBarView->restoreSentText(sendWithText);
        return;
    case QVWrongBookTool::CommentOutcome::Send:
        break;
    }
    // An empty optional marks a comment on the question itself; a reply carries a copy of the
    // comment it answers.
    const std::optional<QVariantMap> replied =
        tag == kReplyTag ? std::optional<QVariantMap>(m_selectedCommentDic) : std::nullopt;
    const QVariantMap parameters = QVWrongBookTool::commentParameters(
        sendWithText, replied, QVUserTool::currentUserType(), QVUserTool::currentStudentId());
    // The text stays kept until the server has taken it: a failed send finds it again in the bar.
    m_commentContentCache.insert(key, sendWithText);
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("发送..."));
    // Screen and bar can each be gone before the answer arrives, and the bar can go first. So both
    // are held weakly and tested separately in the callbacks.
    const QPointer<QVWrongDetailViewController> self(this);
    const QPointer<QVInputBarView> bar(inputBarView);
    const QString failed = QString::fromUtf8(QVWrongBookTool::kSendFailedText);
    client->httpResqustSessionWithUrlString(
        QVWrongBookTool::commentPostPath(m_wrongId), QStringLiteral("POST"), parameters,
        [self, key, failed, bar, sendWithText](const QVariant &answer) {
            if (!self)
                return;
            // An answered request can still be a refusal. A value here is the message to show, and
            // no value means the server took the comment.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                self->showErrorMsgWithMessage(*refusal);
                if (bar)
                    bar->restoreSentText(sendWithText);
                return;
            }
            self->m_commentContentCache.remove(key);
            // The new comment is not added locally; it appears when the reloaded record arrives.
            self->requestWrongDetailData();
        },
        [self, failed, bar, sendWithText](const platform::HttpError &error) {
            if (!self)
                return;
            self->showErrorMsgWithMessage(QVChangeAnswer::failureText(error, failed));
            if (bar)
                bar->restoreSentText(sendWithText);
        });
}

// Leaves the list alone while the request runs. The row goes when the reload after an accepted
// answer brings a record without it; on refusal or failure only a message is shown and the list
// stays as it was.
void QVWrongDetailViewController::deleteCommentWithData(const QVariantMap &comment)
{
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("删除"));
    const QPointer<QVWrongDetailViewController> self(this);
    const QString failed = QString::fromUtf8(QVWrongBookTool::kLoadFailedText);
    client->httpResqustSessionWithUrlString(
        QVWrongBookTool::commentDeletePath(m_wrongId, comment), QStringLiteral("DELETE"), {},
        [self, failed](const QVariant &answer) {
            if (!self)
                return;
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                self->showErrorMsgWithMessage(*refusal);
                return;
            }
            self->requestWrongDetailData();
        },
        [self, failed](const platform::HttpError &error) {
            if (self)
                self->showErrorMsgWithMessage(QVChangeAnswer::failureText(error, failed));
        });
}

// The comment bar rises over the foot of the list with the keyboard: the list takes the room it covers
// as an inset and scrolls its end into sight above the bar, so that no comment lies half under it.
void QVWrongDetailViewController::keepListAboveTheBar(const platform::Notification &notification)
{
    // The frame is taken from the end of the keyboard's animation, so the inset fits its final
    // place.
    const QVariant end = notification.userInfo.value(QString::fromLatin1(kKeyboardFrameEndUserInfoKey));
    // Only this screen's own bar: a keyboard raised on a screen above it leaves its list alone.
    if (!m_myTableView || !m_inputBarView || !end.canConvert<QRectF>())
        return;
    // Top edge of the input bar as it sits on the keyboard: screen 800, keyboard 300 and bar 44
    // give 456. With the table ending at 750, covered is 294. Table frame and screen height are
    // compared directly, so the view has to start at the top of the screen.
    const qreal barTop = Window::keyScreenSize().height() - end.toRectF().height() - kInputBarHeight;
    const qreal covered = m_myTableView->frame().bottom() - barTop;
    if (covered <= 0)
        return;
    m_myTableView->setContentInset(QMarginsF(0, 0, 0, covered));
    // The offset that puts the end of the content just above the bar. With content 1000 high,
    // covered 294 and a table 686 high it is 608. Content of 200 gives -192, so a short list at
    // offset 0 is not moved.
    const qreal endOffset = m_myTableView->contentSize().height() + covered - m_myTableView->height();
    if (endOffset > m_myTableView->contentOffset().y())
        m_myTableView->setContentOffset(QPointF(m_myTableView->contentOffset().x(), endOffset));
}

void QVWrongDetailViewController::dismissInputView()
{
    // The pointer is null before the first bar and after a bar has been destroyed; there is
    // nothing to close then.
    if (m_inputBarView)
        m_inputBarView->textResignFirstResponder();
}

void QVWrongDetailViewController::scrollViewWillBeginDragging(ScrollView *)
{
    dismissInputView();
}

// No record means no sections, so an empty page shows until showDetail has run. Without comments
// section 1 is left out entirely, and its header and footer with it.
int QVWrongDetailViewController::numberOfSectionsInTableView(TableView *)
{
    if (m_wrongData.isEmpty())
        return 0;
    return m_commentListData.isEmpty() ? 1 : 2;
}

int QVWrongDetailViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return section == 0 ? 1 : int(m_commentListData.size());
}

TableViewCell *QVWrongDetailViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                           const IndexPath &indexPath)
{
    if (indexPath.section() == 0) {
        // The cast gives null both for an empty reuse queue and for a cell of another class, so
        // either case leads to a new cell.
        auto *cell = qobject_cast<QVWrongTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
            QString::fromLatin1(QVWrongTableViewCell::kReuseIdentifier)));
        if (!cell) {
            cell = new QVWrongTableViewCell();
            cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
            cell->setBackgroundColor(Qt::transparent);
            cell->setPViewController(this);
            // Part of the one-time setup: a reused cell has been through this branch already and
            // only gets new data below.
            cell->addBottomLine();
        }
        cell->setViewWithInfo(m_wrongData, indexPath.row(), false);
        return cell;
    }
    auto *cell = qobject_cast<QVWrongCommentCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVWrongCommentCell::kReuseIdentifier)));
    if (!cell) {
        cell = new QVWrongCommentCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::transparent);
    }
    // value() returns an invalid variant for a row out of range, which becomes an empty map, where
    // at() would assert.
    cell->setViewWithInfo(m_commentListData.value(indexPath.row()).toMap());
    return cell;
}

std::optional<qreal> QVWrongDetailViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                   const IndexPath &indexPath)
{
    // Passes the same false as the setViewWithInfo call for this row. Both must change together,
    // or the row height no longer fits what the cell lays out.
    if (indexPath.section() == 0)
        return QVWrongTableViewCell::cellHeightWithInfo(m_wrongData, false);
    return QVWrongCommentCell::heightWithText(
        QVWrongBookTool::commentText(m_commentListData.value(indexPath.row()).toMap()));
}

std::optional<qreal> QVWrongDetailViewController::tableViewHeightForHeaderInSection(TableView *, int section)
{
    // Height and view are asked for separately: the 0 for section 0 goes with the nullptr from
    // tableViewViewForHeaderInSection, and the footer pair follows the same rule.
    return section == 1 ? QVWrongCommentHeadView::kHeight : 0;
}

std::optional<qreal> QVWrongDetailViewController::tableViewHeightForFooterInSection(TableView *, int section)
{
    return section == 1 ? QVWrongCommentFootView::kHeight : 0;
}

QWidget *QVWrongDetailViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    return section == 1 ? new QVWrongCommentHeadView() : nullptr;
}

QWidget *QVWrongDetailViewController::tableViewViewForFooterInSection(TableView *, int section)
{
    return section == 1 ? new QVWrongCommentFootView() : nullptr;
}

void QVWrongDetailViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The question row does not react to taps. The row check protects the at() below, which needs
    // a valid index.
    if (indexPath.section() != 1 || indexPath.row() >= m_commentListData.size())
        return;
    // Stored before the branch because both ways read it later: the delete sheet when its button
    // is tapped, the reply bar when it sends or closes.
    m_selectedCommentDic = m_commentListData.at(indexPath.row()).toMap();
    if (QVWrongBookTool::isOwnComment(m_selectedCommentDic, QVUserTool::currentUserId(),
                                      QVUserTool::currentUserType())) {
        dismissInputView();
        const QPointer<QVWrongDetailViewController> self(this);
        // The sheet has one title, so index 0 is the delete button and any other index does
        // nothing. The screen is held weakly because it may be gone by the time the sheet answers.
        ZRActionSheet::showWithTitles({QStringLiteral("删除")}, 0, [self](int index) {
            if (self && index == 0)
                self->deleteCommentWithData(self->m_selectedCommentDic);
        });
        return;
    }
    // This is the key keyForTag builds for kReplyTag, so a reply left unsent comes back when the
    // same comment is tapped again.
    showInputViewWithTag(kReplyTag,
                         QStringLiteral("回复%1").arg(
                             VariantValue::textValue(m_selectedCommentDic.value(QStringLiteral("userName")))),
                         replyKey(m_selectedCommentDic.value(QStringLiteral("id"))));
}
