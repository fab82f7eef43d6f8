/*
 * Loads one record that carries two lists, shows it as a table header above whichever list is
 * selected, and sends deletes and comments for it. viewDidLoad builds a hidden table and the input
 * bar, then requestHomeworkDataInfo hands the answer to dealViewWithData, which stores the record,
 * rebuilds rows, footer and header, and reveals the table. m_checkType picks the list and with it
 * the row layout, bar, footer and arrow position, so a change to it has to be followed by
 * setDataSourceAndView and a reload. Deletes and comments share m_changeClient and m_changing, and
 * a change the server takes ends in a fresh load, not a local edit of the rows.
 */
#include "homework/QVHomeworkDetailViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVCommentRule.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/homework/QVHomeworkList.h"
#include "homework/QVHomeworkCell.h"
#include "homework/QVHomeworkFinishedCell.h"
#include "homework/QVSubmitHomeworkOrActivityViewController.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Window.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/UIView_QVLayer.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
const QString kHomeworkDetailCellIdentifier = QStringLiteral("QVHomeworkFinishedCell");

QString homeworkDetailText(const char *text)
{
    return QString::fromUtf8(text);
}

// Centres the 10-point-wide arrow under one half of the width. With a width of 320, index 0 gives
// 320 / 4 - 5 = 75 and index 1 gives 960 / 4 - 5 = 235, which puts the arrow's middle at 80 and
// 240.
qreal homeworkDetailArrowX(int index, qreal width)
{
    return ((2 * index + 1) * width) / 4 - 5;
}
} // namespace

QVHomeworkDetailViewController::QVHomeworkDetailViewController(QObject *parent) : ZRMyViewController(parent)
{
}

// Defined here because the header only forward-declares HSHttpClient, and destroying the
// unique_ptr member needs the complete type.
QVHomeworkDetailViewController::~QVHomeworkDetailViewController() = default;

qreal QVHomeworkDetailViewController::screenWidth() const
{
    return Window::keyScreenSize().width();
}

qreal QVHomeworkDetailViewController::screenHeight() const
{
    return Window::keyScreenSize().height();
}

// The name is built from both the type and the id, so both have to be set before viewDidLoad
// starts the first load.
QString QVHomeworkDetailViewController::cacheName() const
{
    return QVHomeworkList::detailCacheName(m_detailType, m_dataId);
}

void QVHomeworkDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    view()->setBackgroundColor(QVLook::fieldColor());
    setNaviBarTitle(QVHomeworkList::detailTitle(m_detailType));

    m_myTableView = new TableView(
        QRectF(0, QVLook::kNavigationBarHeight, screenWidth(), screenHeight() - QVLook::kNavigationBarHeight),
        TableView::Style::Plain);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(QVLook::fieldColor());
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, screenWidth(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Stays hidden until dealViewWithData has a record, since there is neither a header nor rows
    // to show before that.
    m_myTableView->setHidden(true);
    view()->addSubview(m_myTableView);

    // The bar has to exist before the load starts: the answer leads to setDataSourceAndView, which
    // uses m_inputBarView without a null check.
    layoutInputTextView();
    requestHomeworkDataInfo();
}

void QVHomeworkDetailViewController::layoutInputTextView()
{
    m_inputBarView =
        new QVInputBarView(QRectF(0, screenHeight() - kInputBarHeight, screenWidth(), kInputBarHeight));
    m_inputBarView->setDelegate(this);
    m_inputBarView->setPlaceholder(homeworkDetailText(QVHomeworkList::kCommentPlaceholder));
    m_inputBarView->setAutomaticClear(false);
    m_inputBarView->setBackgroundColor(QColor::fromRgbF(0.921f, 0.921f, 0.921f, 1.0f));
    view()->addSubview(m_inputBarView);
    // This covers the time before the first answer; from then on setDataSourceAndView decides
    // whether the bar shows.
    m_inputBarView->setHidden(m_checkType == QVHomeworkList::kUploadList);
}

void QVHomeworkDetailViewController::requestHomeworkDataInfo()
{
    QVListRequest::Request request;
    request.path = QVHomeworkList::detailPath(m_dataId);
    request.cacheName = cacheName();
    request.kind = QVListRequest::Kind::Record;
    // The second argument is ignored, so a cached record and one from the server are drawn the
    // same way.
    QVListRequest::load(this, request, [this](const QVariant &data, bool) { dealViewWithData(data); });
}

void QVHomeworkDetailViewController::dealViewWithData(const QVariant &data)
{
    // Anything but a map leaves the screen as it was: on a first load the table stays hidden, on a
    // reload the old record stays.
    if (data.typeId() != QMetaType::QVariantMap)
        return;
    // Stored first, because the two steps below read m_detailData and not the argument.
    m_detailData = data.toMap();
    setDataSourceAndView();
    setTableViewHeadView();
    m_myTableView->setHidden(false);
    m_myTableView->reloadData();
}

// Derives the rows, the table's height, the bar and the footer from m_detailData and m_checkType.
// It does not reload the table, so a caller has to call reloadData afterwards, or the table would
// still show the rows of the other list.
void QVHomeworkDetailViewController::setDataSourceAndView()
{
    const bool comments = m_checkType != QVHomeworkList::kUploadList;
    const QVariant list = m_detailData.value(comments ? QStringLiteral("homeworkCommentList")
                                                      : QStringLiteral("homeworkUploadList"));
    // A missing or malformed list counts as an empty one, which for comments also brings up the
    // empty tip.
    m_dataArray = list.typeId() == QMetaType::QVariantList ? list.toList() : QVariantList();
    QRectF frame = m_myTableView->frame();
    // With comments the table ends 44 points higher, so the bar does not cover the last row;
    // submissions use the full height below the navigation bar.
    frame.setHeight(screenHeight() - QVLook::kNavigationBarHeight - (comments ? kInputBarHeight : 0));
    m_myTableView->setFrame(frame);
    m_inputBarView->setHidden(!comments);
    // Under the homework, an empty comment list says so, as the app's other lists do; the footer
    // scrolls with the homework however long it is.
    const bool saysEmpty = comments && m_dataArray.isEmpty();
    // Built anew each time, so a tip from an earlier empty list does not linger; without a tip the
    // footer has no height.
    auto *footer = new View(QRectF(0, 0, screenWidth(), saysEmpty ? kEmptyFooterHeight : 0));
    if (saysEmpty)
        UIView_QVLayer::noneDataTipShow(footer, true, homeworkDetailText(QVHomeworkList::kNoCommentsText),
                                        kEmptyTipTop);
    m_myTableView->setTableFooterView(footer);
}

// `oy` is the top at which the measured content starts and `type` the list whose layout applies.
// The header passes kHeaderTop and 0, the rows kDetailRowTop and m_checkType. Row heights and the
// separator in each row both come from here, which keeps them in step.
qreal QVHomeworkDetailViewController::getCellHeightWithData(const QVariantMap &data, qreal oy, int type) const
{
    return QVHomeworkList::detailHeight(data, oy, type, QVLook::bodyFont(), screenWidth());
}

void QVHomeworkDetailViewController::setTableViewHeadView()
{
    const qreal width = screenWidth();
    // The table deletes the header it drops; a fresh one each time.
    m_headerView = new View();
    m_headerCell = new QVHomeworkCell();
    m_headerCell->setBackgroundColor(Qt::white);
    m_headerCell->contentView()->setBackgroundColor(Qt::white);
    m_headerCell->setDelegate(this);
    m_headerCell->setPViewController(this);
    // The measured height covers the record only; the room for the tool buttons is added to it.
    const qreal height =
        getCellHeightWithData(m_detailData, QVHomeworkList::kHeaderTop, 0) + QVHomeworkList::kToolBarHeight;
    m_headerCell->setFrame(QRectF(0, 0, width, height));
    m_headerCell->addToolLine();
    m_headerCell->setViewWithNewsInfo(m_detailData, true, m_isFinshed);
    m_headerView->setFrame(QRectF(0, 0, width, height + 10));
    m_headerView->setBackgroundColor(QColor(237, 238, 236));
    m_headerView->addSubview(m_headerCell);
    m_headerView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, height + 9.3, width, 0.7)));
    auto *arrow = new ImageView(Image::named(QStringLiteral("tip")));
    arrow->setTag(kArrowTag);
    arrow->setFrame(QRectF(homeworkDetailArrowX(m_checkType, width), height + 4, 10, 6));
    m_headerView->addSubview(arrow);
    // m_headerView and m_headerCell already point at the new views when the table deletes the old
    // header here, so neither is left dangling.
    m_myTableView->setTableHeaderView(m_headerView);
}

void QVHomeworkDetailViewController::homeworkCell(QVHomeworkCell *, int clickAtIndex, bool)
{
    // The first button has two meanings: for a user other than type 0 whose record is not finished
    // it opens the submit form, otherwise it selects the submissions like a plain tab. The
    // decision rests on m_isFinshed, not on the cell's last argument, which is ignored.
    if (!m_isFinshed && clickAtIndex == 0 && QVUserTool::currentUserType() != 0) {
        auto *submit = new QVSubmitHomeworkOrActivityViewController();
        submit->setAType(m_detailType);
        submit->setHomeworkId(m_detailData.value(QStringLiteral("id")));
        // The form keeps this block, and the controller may be gone when it runs, hence the
        // guarded pointer.
        QPointer<QVHomeworkDetailViewController> self(this);
        submit->setNeedRefresh([self] {
            if (!self)
                return;
            // Set before the reload, so the rebuilt header is drawn as finished and the next press
            // on the first button switches lists instead of opening the form again.
            self->m_isFinshed = true;
            if (const std::function<void()> refresh = self->needRefresh()) {
                refresh();
                self->refreshViewWithIndex(QVHomeworkList::kUploadList);
            }
            self->requestHomeworkDataInfo();
        });
        tabPushViewController(submit);
        return;
    }
    // A press on the button of the list already shown does nothing.
    if (clickAtIndex != m_checkType)
        refreshViewWithIndex(clickAtIndex);
}

// Switches lists without a request, since m_detailData holds both. The header is not rebuilt; only
// its arrow moves.
void QVHomeworkDetailViewController::refreshViewWithIndex(int index)
{
    m_checkType = index;
    setDataSourceAndView();
    m_myTableView->reloadData();
    animationTipImageViewPositionWithIndex(index);
}

void QVHomeworkDetailViewController::animationTipImageViewPositionWithIndex(int index)
{
    if (!m_headerView)
        return;
    // Found by tag because each load builds a new header with a new arrow, and no member keeps
    // track of it.
    auto *arrow = qobject_cast<View *>(m_headerView->viewWithTag(kArrowTag));
    if (!arrow)
        return;
    QRectF frame = arrow->frame();
    frame.moveLeft(homeworkDetailArrowX(index, screenWidth()));
    // A load that ends during the 0.1 seconds replaces the header and deletes this arrow, so the
    // animation step must check that it still exists.
    QPointer<View> target(arrow);
    Animation::animate(0.1, [target, frame] {
        if (target)
            target->setFrame(frame);
    });
}

int QVHomeworkDetailViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_dataArray.size());
}

std::optional<qreal>
QVHomeworkDetailViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // value() returns an empty QVariant for a row past the end, so a stale index is measured as an
    // empty record instead of reading out of bounds.
    return getCellHeightWithData(m_dataArray.value(indexPath.row()).toMap(), QVHomeworkList::kDetailRowTop,
                                 m_checkType);
}

TableViewCell *QVHomeworkDetailViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                              const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVHomeworkFinishedCell *>(
        tableView->dequeueReusableCellWithIdentifier(kHomeworkDetailCellIdentifier));
    if (!cell)
        cell = new QVHomeworkFinishedCell(kHomeworkDetailCellIdentifier);
    const QVariantMap record = m_dataArray.value(indexPath.row()).toMap();
    const qreal height = getCellHeightWithData(record, QVHomeworkList::kDetailRowTop, m_checkType);
    // A reused cell still carries the line placed for its former row's height, so that line goes
    // and a new one is drawn at the bottom of this row.
    if (QWidget *old = cell->contentView()->viewWithTag(kRowLineTag))
        old->deleteLater();
    View *line = QVUserToolView::createLine216WithFrame(QRectF(0, height - 0.5, screenWidth(), 0.5));
    line->setTag(kRowLineTag);
    cell->contentView()->addSubview(line);
    // Has to come before the cell is filled: filling it reads the controller to set up the picture
    // preview.
    cell->setPViewController(this);
    cell->setViewWithDictionary(record, m_checkType);
    return cell;
}

void QVHomeworkDetailViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                      const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

bool QVHomeworkDetailViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return QVUserTool::currentUserType() == 0;
}

void QVHomeworkDetailViewController::tableViewCommitEditingStyle(TableView *,
                                                                 TableViewCell::EditingStyle style,
                                                                 const IndexPath &indexPath)
{
    // The list kind is taken along with the record, because m_checkType may have changed by the
    // time the question is answered.
    if (style == TableViewCell::EditingStyle::Delete)
        askToDeleteRecord(m_dataArray.value(indexPath.row()).toMap(), m_checkType);
}

void QVHomeworkDetailViewController::askToDeleteRecord(const QVariantMap &record, int kind)
{
    // The method is public, so the user type is checked again here and not only when the table
    // asks whether a row can be edited. An empty record, as a row past the end gives, raises no
    // question.
    if (record.isEmpty() || QVUserTool::currentUserType() != 0)
        return;
    QPointer<QVHomeworkDetailViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, record, kind](int index) {
            // The index follows the order of the button titles below: 0 is delete, 1 is cancel.
            // The record is captured by value, so a reload while the alert is open cannot shift
            // the delete to another row.
            if (self && index == 0)
                self->sureDeleteRecord(record, kind);
        },
        homeworkDetailText(QVHomeworkList::kDeleteTitle),
        homeworkDetailText(kind == QVHomeworkList::kUploadList ? QVHomeworkList::kDeleteHomeworkText
                                                               : QVHomeworkList::kDeleteCommentText),
        QString(),
        {homeworkDetailText(QVHomeworkList::kDeleteButtonTitle),
         homeworkDetailText(QVHomeworkList::kCancelButtonTitle)});
}

void QVHomeworkDetailViewController::sureDeleteRecord(const QVariantMap &record, int kind)
{
    // A call made while a change is running is dropped, not queued. Without this check the
    // assignment below would destroy the client of the running request.
    if (m_changing)
        return;
    m_changing = true;
    m_changeClient =
        std::make_unique<HSHttpClient>(view(), true, homeworkDetailText(QVHomeworkList::kDeletingText));
    const QString failed = homeworkDetailText(QVListRequest::kLoadFailedText);
    const QString path = kind == QVHomeworkList::kUploadList ? QVHomeworkList::deleteUploadPath(record)
                                                             : QVHomeworkList::deleteCommentPath(record);
    m_changeClient->httpResqustSessionWithUrlString(
        path, QStringLiteral("DELETE"), {},
        [this, failed, kind](const QVariant &answer) {
            // Cleared before the answer is looked at, so a refusal does not block later changes.
            m_changing = false;
            // A request can succeed and still carry a refusal, so the answer is checked before
            // anything is refreshed.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                showErrorMsgWithMessage(*refusal);
                return;
            }
            // The opener is told about a deleted comment only; after a deleted submission just
            // this screen reloads.
            if (kind != QVHomeworkList::kUploadList)
                if (const std::function<void()> refresh = needRefresh())
                    refresh();
            requestHomeworkDataInfo();
        },
        [this, failed](const platform::HttpError &error) {
            m_changing = false;
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, failed));
        });
}

void QVHomeworkDetailViewController::inputBarView(QVInputBarView *, const QString &sendWithText)
{
    // The verdict has three outcomes: nothing to send ends quietly, a refused text raises an alert
    // and goes back into the bar, and any other text is sent as it was typed.
    const QVCommentRule::Verdict verdict = QVCommentRule::verdict(sendWithText);
    if (verdict.outcome == QVCommentRule::Outcome::Nothing)
        return;
    if (verdict.outcome == QVCommentRule::Outcome::Refused) {
        UIViewController_ZRPOP::popAlertWithTitle(this, verdict.alertTitle, verdict.alertText);
        restoreComment(sendWithText);
        return;
    }
    // One comment at a time: a send while one is on its way keeps the text for later.
    if (m_changing) {
        restoreComment(sendWithText);
        return;
    }
    m_changing = true;
    m_changeClient =
        std::make_unique<HSHttpClient>(view(), true, homeworkDetailText(QVHomeworkList::kSendingText));
    const QString failed = homeworkDetailText(QVHomeworkList::kCommentFailedText);
    // The id comes from the loaded record, not from m_dataId.
    m_changeClient->httpResqustSessionWithUrlString(
        homeworkDetailText(QVHomeworkList::kCommentPath), QStringLiteral("POST"),
        {{QStringLiteral("homeworkId"), m_detailData.value(QStringLiteral("id"))},
         {QStringLiteral("description"), sendWithText}},
        [this, failed, sendWithText](const QVariant &answer) {
            m_changing = false;
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                showErrorMsgWithMessage(*refusal);
                // Both ways to fail, a refusal in the answer and a failed request, give the text
                // back; after a success the bar is left alone.
                restoreComment(sendWithText);
                return;
            }
            if (const std::function<void()> refresh = needRefresh())
                refresh();
            requestHomeworkDataInfo();
        },
        [this, failed, sendWithText](const platform::HttpError &error) {
            m_changing = false;
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, failed));
            restoreComment(sendWithText);
        });
}

void QVHomeworkDetailViewController::restoreComment(const QString &text)
{
    // The bar exists only once viewDidLoad has run.
    if (m_inputBarView)
        m_inputBarView->restoreSentText(text);
}
