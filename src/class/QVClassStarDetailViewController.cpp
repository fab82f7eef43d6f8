/*
 * Loads one star by m_dataId, shows it as the table's header and lists its comments as the rows.
 * viewDidLoad builds the views and asks for the star; once that answer is applied, the comments
 * are requested. dealBaseViewWithData fills and measures the header, then reloadView hands it to
 * the table. Sending a comment, deleting one and deleting the star all run through m_change, and a
 * successful comment change loads the comment list again. The id must be set before the view
 * loads, because the paths and cache names are built from it.
 */
#include "class/QVClassStarDetailViewController.h"

#include <QPointer>

#include "core/QVCommentRule.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/class/QVClassStarTool.h"
#include "feed/QVBroadcastCommentCell.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVPreviewImageView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {
constexpr qreal kStarDetailMargin = 8;
constexpr qreal kStarDetailDeleteWidth = 50;
constexpr qreal kStarDetailClassWidth = 96;

QString starDetailValue(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}
} // namespace

QVClassStarDetailViewController::QVClassStarDetailViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVClassStarDetailViewController::~QVClassStarDetailViewController() = default;

qreal QVClassStarDetailViewController::screenWidth() const
{
    return Window::keyScreenSize().width();
}

void QVClassStarDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const qreal width = screenWidth();
    const qreal height = view()->bounds().height();
    view()->setBackgroundColor(Qt::white);
    setNaviBarTitle(QStringLiteral("详细信息"));

    // The table fills the space between the navigation bar and the input bar. In a view 667 high
    // with a navigation bar of 64 it gets 667 - 64 - 44 = 559.
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, width,
                                         height - QVLook::kNavigationBarHeight - kInputBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(Qt::white);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, width, 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table beneath the views already on the screen.
    view()->insertSubviewAtIndex(m_myTableView, 0);

    // The header: name, author and time, class, the delete button over a line; then the picture and
    // the description.
    m_headerView = new View(QRectF(0, 0, width, kHeaderTopHeight));
    m_headerView->setBackgroundColor(Qt::white);
    // The width leaves room for the delete button and a gap of 8. On a screen 375 wide the label
    // runs from 8 to 309 and the button starts at 317.
    m_titleLabel = new Label(
        QRectF(kStarDetailMargin, 8, width - 2 * kStarDetailMargin - kStarDetailDeleteWidth - 8, 26));
    m_titleLabel->setFont(QVLook::headingFont(true));
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    m_headerView->addSubview(m_titleLabel);
    // The same sum with the class box: at a width of 375 the label ends at 263 and the box starts
    // at 271.
    m_NameTimeLabel = new Label(
        QRectF(kStarDetailMargin, 40, width - 2 * kStarDetailMargin - kStarDetailClassWidth - 8, 22));
    m_NameTimeLabel->setFont(QVLook::captionFont());
    m_NameTimeLabel->setTextColor(QVLook::mutedColor());
    m_headerView->addSubview(m_NameTimeLabel);
    m_classNameLabel =
        new Button(QRectF(width - kStarDetailMargin - kStarDetailClassWidth, 40, kStarDetailClassWidth, 22));
    m_classNameLabel->setBackgroundColor(QVLook::tintColor());
    m_classNameLabel->setTitleColor(Qt::white);
    m_classNameLabel->titleLabel()->setFont(QVLook::captionFont());
    m_classNameLabel->setCornerRadius(3.0);
    m_classNameLabel->setClipsToBounds(true);
    // The button only serves as a coloured box for the class name, so it takes no taps.
    m_classNameLabel->setUserInteractionEnabled(false);
    m_headerView->addSubview(m_classNameLabel);
    m_deleteButton =
        new Button(QRectF(width - kStarDetailMargin - kStarDetailDeleteWidth, 8, kStarDetailDeleteWidth, 26));
    m_deleteButton->setTitle(QStringLiteral("删除"));
    m_deleteButton->setTitleColor(Qt::white);
    m_deleteButton->titleLabel()->setFont(QVLook::bodyFont());
    m_deleteButton->setBackgroundColor(QVLook::alertRedColor());
    m_deleteButton->setCornerRadius(3.0);
    m_deleteButton->setClipsToBounds(true);
    m_deleteButton->addTarget(
        this, [this] { deleteButtonPressed(); }, Control::TouchUpInside);
    m_headerView->addSubview(m_deleteButton);
    // Added before it is shown: a view shown without a superview opens a window of its own, whose size
    // the window system adjusts, and the button kept that size.
    m_deleteButton->setHidden(QVUserTool::currentUserType() != QVUserTool::kUserTypeTeacher);
    auto *topLine = new View(QRectF(0, kHeaderTopHeight, width, 0.5));
    topLine->setBackgroundColor(QVLook::lineColor());
    m_headerView->addSubview(topLine);

    const qreal pictureWidth = width - 2 * kStarDetailMargin;
    m_starImageView = new QVPreviewImageView(QRectF(kStarDetailMargin, kHeaderTopHeight + 10, pictureWidth,
                                                    pictureWidth * QVClassStarTool::kCardRatio));
    m_starImageView->setTag(kPictureTag);
    m_starImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_starImageView->setClipsToBounds(true);
    m_starImageView->setPViewController(this);
    m_headerView->addSubview(m_starImageView);
    // The height is 0 until dealBaseViewWithData has measured the description.
    m_contentLabel =
        new Label(QRectF(kStarDetailMargin, m_starImageView->frame().bottom() + 10, pictureWidth, 0));
    m_contentLabel->setFont(QVLook::textFont());
    m_contentLabel->setTextColor(QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    // Must match the Wrap::Characters used when the text is measured; with another wrapping the
    // lines could break elsewhere and the measured height would no longer fit.
    m_contentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_headerView->addSubview(m_contentLabel);
    // Lies at the top for now and gets its real place once the header's height is known.
    m_headerBottomLine = new View(QRectF(0, 0, width, 0.5));
    m_headerBottomLine->setBackgroundColor(QVLook::lineColor());
    m_headerView->addSubview(m_headerBottomLine);
    // Out of sight under the table until a star fills it.
    m_headerView->setHidden(true);
    view()->insertSubviewAtIndex(m_headerView, 0);

    m_inputBarView = new QVInputBarView(QRectF(0, height - kInputBarHeight, width, kInputBarHeight));
    m_inputBarView->setDelegate(this);
    m_inputBarView->setPlaceholder(QStringLiteral("发表评论"));
    m_inputBarView->setAutomaticClear(false);
    m_inputBarView->setBackgroundColor(QColor::fromRgbF(0.921f, 0.921f, 0.921f, 1.0f));
    view()->addSubview(m_inputBarView);

    // Comes last because the answer writes into the labels, the picture and the table made above.
    requestClassStarDetailData();
}

void QVClassStarDetailViewController::requestClassStarDetailData()
{
    QVListRequest::Request request;
    request.path = QVClassStarTool::detailPath(m_dataId);
    request.cacheName = QVClassStarTool::detailCacheName(m_dataId);
    // The star is a single record, so dealBaseViewWithData expects a map, whereas the comment
    // request leaves the kind at its default and expects a list.
    request.kind = QVListRequest::Kind::Record;
    // The closing callback checks this pointer, so it does nothing once the screen has been
    // deleted.
    QPointer<QVClassStarDetailViewController> self(this);
    QVListRequest::load(
        this, request, [this](const QVariant &data, bool) { dealBaseViewWithData(data); },
        [self](bool applied) {
            // The comments follow the star's answer, on the same client.
            if (self && applied)
                self->requestStarDetailCommentInfoScrollToBottom(false);
        });
}

void QVClassStarDetailViewController::dealBaseViewWithData(const QVariant &data)
{
    // Any answer but a map leaves the star shown so far in place; if there was none yet, the
    // header stays hidden.
    if (data.typeId() != QMetaType::QVariantMap)
        return;
    m_starDetailInfo = data.toMap();
    const qreal width = screenWidth();
    m_titleLabel->setText(starDetailValue(m_starDetailInfo, "name"));
    // Both values go into one arg call, which replaces the markers in a single pass. With two
    // chained calls a name containing "%2" would be filled with the time.
    m_NameTimeLabel->setText(
        QStringLiteral("%1 %2").arg(starDetailValue(m_starDetailInfo, "createTeacherName"),
                                    TimeSeparate::timeAllWithTimeIntervalSince1970(VariantValue::doubleValue(
                                        m_starDetailInfo.value(QStringLiteral("createTime"))))));
    m_classNameLabel->setTitle(starDetailValue(m_starDetailInfo, "classesName"));
    const QString picture = QVClassStarTool::starPicture(m_starDetailInfo);
    // The view gets two addresses: the picture to show in the header and the large one for the
    // preview.
    m_starImageView->setUrl(picture);
    m_starImageView->setPreUrl(QVClassStarTool::largePicture(picture));

    const QString description = starDetailValue(m_starDetailInfo, "description");
    const QRectF frame = m_contentLabel->frame();
    m_contentLabel->setText(description);
    // The text is measured with the label's own font and at the label's width, the screen less
    // both margins. A change to the label's frame or font has to keep the two in step, or the text
    // is cut off or leaves a gap.
    m_contentLabel->setFrame(QRectF(frame.x(), frame.y(), frame.width(),
                                    QVTextMeasurer::current().heightOfText(
                                        description, m_contentLabel->font(), width - 2 * kStarDetailMargin,
                                        QVTextMeasurer::Wrap::Characters)));
    // Everything above the label has a fixed place, so the label's bottom alone decides the
    // height. If it starts at 300 and the text needs 40, the header is 355 high and the bottom
    // line lies at 354.5.
    m_headerHeight = m_contentLabel->frame().bottom() + 15;
    m_headerBottomLine->setFrame(QRectF(0, m_headerHeight - 0.5, width, 0.5));
    reloadView();
}

void QVClassStarDetailViewController::reloadView()
{
    // The frame is set before the header is handed over, so the table receives it at its final
    // height. This runs for each star answer, since a new description can change the height.
    m_headerView->setFrame(QRectF(0, 0, screenWidth(), m_headerHeight));
    m_myTableView->setTableHeaderView(m_headerView);
    m_headerView->setHidden(false);
}

void QVClassStarDetailViewController::requestStarDetailCommentInfoScrollToBottom(bool scrollToBottom)
{
    QVListRequest::Request request;
    request.path = QString::fromLatin1(QVClassStarTool::kCommentPath);
    // Only page 0 is asked for, so the table holds at most the first kCommentRows comments the
    // server returns.
    request.parameters = {{QStringLiteral("page"), 0},
                          {QStringLiteral("rows"), QVClassStarTool::kCommentRows},
                          {QStringLiteral("starId"), m_dataId}};
    request.cacheName = QVClassStarTool::commentsCacheName(m_dataId);
    QVListRequest::load(this, request, [this, scrollToBottom](const QVariant &data, bool cached) {
        // A cached list may be older than the comment just sent, so it is shown without scrolling.
        // After a send, a cached answer passes false and the server's answer passes true.
        dealCommentDataWithData(data, scrollToBottom && !cached);
    });
}

void QVClassStarDetailViewController::dealCommentDataWithData(const QVariant &data, bool scrollToBottom)
{
    // An answer that is not a list keeps the comments already shown.
    if (data.typeId() != QMetaType::QVariantList)
        return;
    m_commentData = data.toList();
    // The reload has to come before the scroll, which works out the last row from the table's new
    // count.
    m_myTableView->reloadData();
    if (scrollToBottom)
        scrollTableToFoot(true);
}

void QVClassStarDetailViewController::scrollTableToFoot(bool animated)
{
    const int sections = m_myTableView->numberOfSections();
    if (sections <= 0)
        return;
    // With no comments there is no row to scroll to, and rows - 1 would be -1. With 12 rows in a
    // single section the target is section 0, row 11.
    const int rows = m_myTableView->numberOfRowsInSection(sections - 1);
    if (rows <= 0)
        return;
    m_myTableView->scrollToRowAtIndexPath(IndexPath(sections - 1, rows - 1),
                                          TableView::ScrollPosition::Bottom, animated);
}

// ----- the star's delete

void QVClassStarDetailViewController::deleteButtonPressed()
{
    // The alert may be answered after the screen is gone, so its callback holds a guarded pointer
    // instead of this.
    QPointer<QVClassStarDetailViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self](int index) {
            // The index follows the order of the button texts below: 0 is "删除" and 1 is "取消".
            // Swapping the texts would turn cancel into delete.
            if (self && index == 0)
                self->sureDelete();
        },
        QStringLiteral("提示"), QStringLiteral("确定删除吗？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVClassStarDetailViewController::sureDelete()
{
    // Uses the same path the star was loaded from, with DELETE as the method.
    m_change.send(view(), QStringLiteral("删除..."), QVClassStarTool::detailPath(m_dataId),
                  QStringLiteral("DELETE"), {}, QStringLiteral("删除失败，请检查网络连接！"),
                  [this](const std::optional<QString> &problem) {
                      // A problem holds the text to show and the screen stays open; an empty one
                      // means the star is deleted and the screen is left.
                      if (problem)
                          UIViewController_ZRPOP::popAlertWithInfo(this, *problem);
                      else
                          refreshAndGoBack();
                  });
}

// ----- comments

void QVClassStarDetailViewController::commentCell(QVBroadcastCommentCell *cell, int operateWithType)
{
    // The record is read from the cell at the moment of the press; other operations are ignored.
    if (cell && operateWithType == QVBroadcastCommentCellDelegate::kDeleteOperation)
        askToDeleteComment(cell->info());
}

void QVClassStarDetailViewController::askToDeleteComment(const QVariantMap &comment)
{
    if (comment.isEmpty())
        return;
    // The callback keeps its own copy of the record. While the alert is open the list can reload
    // and the cell can be reused for another comment, yet the delete still acts on the one that
    // was pressed.
    QPointer<QVClassStarDetailViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, comment](int index) {
            if (self && index == 0)
                self->sureDeleteComment(comment);
        },
        QString(), QStringLiteral("确定删除此评论？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVClassStarDetailViewController::sureDeleteComment(const QVariantMap &comment)
{
    // A record that yields no path cannot be deleted, so nothing is sent.
    const std::optional<QString> path = QVClassStarTool::commentDeletePath(comment);
    if (!path)
        return;
    // After a success the list is loaded again without scrolling to the end, as the reader may be
    // in the middle of it.
    m_change.send(view(), QStringLiteral("删除..."), *path, QStringLiteral("DELETE"), {},
                  QString::fromUtf8(QVListRequest::kLoadFailedText),
                  [this](const std::optional<QString> &problem) {
                      if (problem)
                          showErrorMsgWithMessage(*problem);
                      else
                          requestStarDetailCommentInfoScrollToBottom(false);
                  });
}

void QVClassStarDetailViewController::inputBarView(QVInputBarView *, const QString &sendWithText)
{
    const QVCommentRule::Verdict verdict = QVCommentRule::verdict(sendWithText);
    // There is nothing worth sending here, so neither an alert appears nor is the text put back.
    if (verdict.outcome == QVCommentRule::Outcome::Nothing)
        return;
    // The text goes back into the bar after the alert, so the user can shorten or change it
    // instead of typing it again.
    if (verdict.outcome == QVCommentRule::Outcome::Refused) {
        UIViewController_ZRPOP::popAlertWithTitle(this, verdict.alertTitle, verdict.alertText);
        restoreComment(sendWithText);
        return;
    }
    // One change at a time: a send while one is on its way keeps the text for later.
    const bool sent =
        m_change.send(view(), QStringLiteral("发送..."), QString::fromLatin1(QVClassStarTool::kCommentPath),
                      QStringLiteral("POST"),
                      {{QStringLiteral("starId"), m_dataId}, {QStringLiteral("description"), sendWithText}},
                      QStringLiteral("提交失败，请检查网络连接！"),
                      [this, sendWithText](const std::optional<QString> &problem) {
                          // The new comment is not added to m_commentData by hand. The list is
                          // requested again, and scrolling to its foot brings the last comment
                          // into view.
                          if (!problem) {
                              requestStarDetailCommentInfoScrollToBottom(true);
                              return;
                          }
                          showErrorMsgWithMessage(*problem);
                          restoreComment(sendWithText);
                      });
    // Covers a send that was turned down at once because another change is running; the callback
    // above covers one that started and then failed.
    if (!sent)
        restoreComment(sendWithText);
}

void QVClassStarDetailViewController::restoreComment(const QString &text)
{
    if (m_inputBarView)
        m_inputBarView->restoreSentText(text);
}

// ----- the comment table

int QVClassStarDetailViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_commentData.size());
}

TableViewCell *QVClassStarDetailViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                               const IndexPath &indexPath)
{
    // Null until the table has a cell to reuse, in which case a new one is made.
    auto *cell = qobject_cast<QVBroadcastCommentCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVBroadcastCommentCell::kReuseIdentifier)));
    if (!cell)
        cell = new QVBroadcastCommentCell();
    // Set on new and reused cells alike, so that the cell's delete press reaches commentCell on
    // this screen.
    cell->setDelegate(this);
    // value() gives an empty variant for a row outside the list, so the cell would get an empty
    // record rather than an out-of-range access.
    cell->setStarCommentViewWithInfo(m_commentData.value(indexPath.row()).toMap());
    return cell;
}

std::optional<qreal>
QVClassStarDetailViewController::tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The height is worked out from the record and not from a cell, so it does not depend on the
    // row's cell existing. It uses the body font and the full screen width.
    const QString text = starDetailValue(m_commentData.value(indexPath.row()).toMap(), "description");
    return QVClassStarTool::commentRowHeight(text, QVLook::bodyFont(), screenWidth());
}

// Dragging the comments puts the keyboard away.
void QVClassStarDetailViewController::scrollViewWillBeginDragging(ScrollView *)
{
    // The bar keeps its unsent text (it does not clear itself here).
    m_inputBarView->textResignFirstResponder();
}
