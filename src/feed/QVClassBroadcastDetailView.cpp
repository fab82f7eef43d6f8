/*
 * Shows one class broadcast with its comments and handles commenting, deleting, receipts, pictures
 * and the voice clip. The cached record is drawn first, then the server's; both go through
 * dealViewWithData, layoutPictures and reloadView, which sizes the table header, picks the
 * navigation button and tests for an automatic receipt. Comments are requested once the server's
 * broadcast has arrived. m_broadcastContent is the record that the button, the receipt and the
 * photo browser read, while posting a comment and both kinds of deletion share m_change.
 */
#include "feed/QVClassBroadcastDetailView.h"

#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVCommentRule.h"
#include "core/QVCustomTool.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/class/QVClassStarTool.h"
#include "core/feed/QVBroadcastDetailTool.h"
#include "feed/QVBroadcastCommentCell.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVLook.h"
#include "widgets/QVPictureStack.h"
#include "widgets/QVUserToolView.h"
#include "widgets/QVVoiceClipPlayback.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;
using platform::media::AudioPlayer;
using platform::media::AudioSession;
using BroadcastTool = QVBroadcastDetailTool;

namespace {
const char *const kBroadcastLoadFailed = "网络连接错误，请检查网络连接！";
const char *const kBroadcastPostFailed = "提交失败，请检查网络连接！";
const char *const kBroadcastDeleteFailed = "删除失败，请检查网络连接！";
constexpr qreal kBroadcastMargin = 8;
constexpr qreal kBroadcastSignButtonWidth = 55;

QString broadcastText(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Reads one field of a record as text; a key the record lacks reaches textValue as an invalid
// QVariant.
QString broadcastValue(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}
} // namespace

QVClassBroadcastDetailView::QVClassBroadcastDetailView(QObject *parent) : ZRMyViewController(parent) {}

QVClassBroadcastDetailView::~QVClassBroadcastDetailView()
{
    // The screen can be destroyed without viewDidDisappear having run, so the download and the
    // player are ended here too.
    stopVoice();
}

qreal QVClassBroadcastDetailView::screenWidth() const
{
    return Window::keyScreenSize().width();
}

// The pictures have no list of their own: they are recognised among the header's direct children
// by type and tag. Another ImageView placed there with a tag of kPictureTagBase or more would be
// stacked as a picture and removed at the next fill.
QList<ImageView *> QVClassBroadcastDetailView::pictureViews() const
{
    QList<ImageView *> pictures;
    if (!m_headerView)
        return pictures;
    for (QWidget *child : m_headerView->subviews())
        if (auto *picture = qobject_cast<ImageView *>(child); picture && picture->tag() >= kPictureTagBase)
            pictures << picture;
    return pictures;
}

void QVClassBroadcastDetailView::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("详情"));
    // The views have to exist before the request, because a cached record is drawn into them at
    // once, before any answer arrives.
    buildViews();
    requestBroadcastDetailInfo();
}

void QVClassBroadcastDetailView::buildViews()
{
    const qreal width = screenWidth();
    const qreal height = view()->bounds().height();
    view()->setBackgroundColor(Qt::white);

    // The table fills the space between the navigation bar and the input bar, and its flexible
    // height keeps both distances when the screen's view is resized.
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, width,
                                         height - QVLook::kNavigationBarHeight - kInputBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(Qt::white);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, width, 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table behind the views already present. The header goes in at index 0 later
    // and so lands behind the table.
    view()->insertSubviewAtIndex(m_myTableView, 0);

    // The header: title over a line, the type label, author and time, the speaker; then the text and
    // the pictures.
    m_headerView = new View(QRectF(0, 0, width, kTextTop));
    m_headerView->setBackgroundColor(Qt::white);
    auto *top = new View(QRectF(0, 0, width, kTextTop));
    top->setTag(kTopBlockTag);
    m_headerView->addSubview(top);
    m_titleLabel = new Label(QRectF(kBroadcastMargin, 4, width - 2 * kBroadcastMargin, 24));
    m_titleLabel->setFont(QVLook::headingFont(true));
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    top->addSubview(m_titleLabel);
    top->addSubview(QVUserToolView::createLine216WithFrame(
        QRectF(kBroadcastMargin, 29.5, width - 2 * kBroadcastMargin, 0.5)));
    m_broadcastTypeLabel = new Label(QRectF(kBroadcastMargin, 40, 56, 18));
    m_broadcastTypeLabel->setText(QStringLiteral("班级通知"));
    m_broadcastTypeLabel->setFont(QVLook::captionFont());
    m_broadcastTypeLabel->setTextColor(Qt::white);
    m_broadcastTypeLabel->setTextAlignment(Qt::AlignCenter);
    m_broadcastTypeLabel->setBackgroundColor(QVLook::tintColor());
    m_broadcastTypeLabel->setCornerRadius(3);
    m_broadcastTypeLabel->setClipsToBounds(true);
    top->addSubview(m_broadcastTypeLabel);
    // On a width of 375 the label starts at 72 and is 375 - 16 - 64 - 48 = 247 wide, ending at
    // 319. The speaker button starts at 327, which leaves eight points between them.
    m_timeLabel = new Label(QRectF(kBroadcastMargin + 64, 38, width - 2 * kBroadcastMargin - 64 - 48, 22));
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(QVLook::mutedColor());
    top->addSubview(m_timeLabel);
    m_speakerButton = new Button(QRectF(width - kBroadcastMargin - 40, 32, 40, 34));
    m_speakerButton->setImage(Image::named(QStringLiteral("notice_speaker")));
    // Shown once a record arrives whose voiceLength is not zero.
    m_speakerButton->setHidden(true);
    m_speakerButton->addTarget(
        this, [this] { speakButtonPressed(); }, Control::TouchUpInside);
    top->addSubview(m_speakerButton);

    // The height stays zero until dealViewWithData has measured a text.
    m_contentLabel = new Label(QRectF(kBroadcastMargin, kTextTop, width - 2 * kBroadcastMargin, 0));
    m_contentLabel->setFont(QVLook::textFont());
    m_contentLabel->setTextColor(QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    m_contentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_headerView->addSubview(m_contentLabel);
    m_headerBottomLine = QVUserToolView::createLine216WithFrame(QRectF(0, 0, width, 0.5));
    m_headerView->addSubview(m_headerBottomLine);
    // Out of sight under the table until a broadcast fills it.
    m_headerView->setHidden(true);
    view()->insertSubviewAtIndex(m_headerView, 0);

    m_inputBarView = new QVInputBarView(QRectF(0, height - kInputBarHeight, width, kInputBarHeight));
    m_inputBarView->setDelegate(this);
    m_inputBarView->setPlaceholder(QStringLiteral("发表评论"));
    m_inputBarView->setAutomaticClear(false);
    m_inputBarView->setBackgroundColor(QColor::fromRgbF(0.921f, 0.921f, 0.921f, 1.0f));
    view()->addSubview(m_inputBarView);
}

// ----- the broadcast

void QVClassBroadcastDetailView::requestBroadcastDetailInfo()
{
    // The cache entry is named after the broadcast, so records of different broadcasts are kept
    // apart. A cached value that is not a map counts as no cache.
    const QString cacheName = BroadcastTool::detailCacheName(m_broadcastId);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    const bool hasCache = cached.typeId() == QMetaType::QVariantMap;
    if (hasCache)
        dealViewWithData(cached.toMap());
    // The loading indicator is asked for just when there is no cached broadcast to look at in the
    // meantime.
    HSHttpClient *client = httpClientshowHUD(!hasCache, QStringLiteral("加载..."));
    client->httpResqustSessionWithUrlString(
        BroadcastTool::detailPath(m_broadcastId), QStringLiteral("GET"), {},
        [this, cacheName](const QVariant &answer) {
            // An answer of another shape is dropped: what is on screen and in the cache stays, and
            // the comments are not requested.
            if (answer.typeId() != QMetaType::QVariantMap)
                return;
            // Has to be set before the record is drawn. Drawing ends in scrollViewDidScroll, which
            // ignores calls while this flag is false; set afterwards, a broadcast that fits the
            // screen would miss its automatic receipt until the reader scrolled or a picture
            // arrived. Drawing from the cache alone sends no receipt.
            m_shownFromServer = true;
            dealViewWithData(answer.toMap());
            creatCache(answer, cacheName);
            requestBroadcastDetailCommentInfoScrollToBottom(false);
        },
        [this](const platform::HttpError &) {
            // After a failure a cached broadcast stays on screen, but its comments are not loaded,
            // since that request starts from the success branch.
            showErrorMsgWithMessage(broadcastText(kBroadcastLoadFailed));
        });
}

void QVClassBroadcastDetailView::dealViewWithData(const QVariantMap &data)
{
    if (!m_headerView)
        return;
    // Replaces the whole record, and does so before the layout below, which leads to the button
    // choice and the receipt check that read it.
    m_broadcastContent = data;
    const qreal width = screenWidth();
    m_speakerButton->setHidden(VariantValue::integerValue(data.value(QStringLiteral("voiceLength"))) == 0);
    m_titleLabel->setText(broadcastValue(data, "title"));
    m_timeLabel->setText(
        QStringLiteral("%1 %2").arg(broadcastValue(data, "createTeacherName"),
                                    TimeSeparate::timeAllWithTimeIntervalSince1970(VariantValue::doubleValue(
                                        data.value(QStringLiteral("createTime"))))));

    const QString description = broadcastValue(data, "description");
    // Measured with the label's own font, its width (359 on a screen of 375) and its wrapping by
    // characters. If one of these differed from the label's settings, the text would be cut off or
    // leave a gap above the pictures.
    const qreal textHeight = QVTextMeasurer::current().heightOfText(
        description, m_contentLabel->font(), width - 2 * kBroadcastMargin, QVTextMeasurer::Wrap::Characters);
    m_contentLabel->setText(description);
    m_contentLabel->setFrame(QRectF(kBroadcastMargin, kTextTop, width - 2 * kBroadcastMargin, textHeight));

    // A record is usually drawn twice, from the cache and from the server. The former pictures
    // leave the header at once, so that pictureViews() no longer finds them when the new ones are
    // stacked; deleteLater frees them from the event loop.
    for (ImageView *old : pictureViews()) {
        old->removeFromSuperview();
        old->deleteLater();
    }
    // A negative count is taken as zero.
    const int pictures = int(qMax<qint64>(0, VariantValue::integerValue(data.value(QStringLiteral("pic")))));
    // Kept in a member because layoutPictures runs again whenever a picture arrives, long after
    // this function has returned.
    m_picturesTop = kTextTop + textHeight + BroadcastTool::kPicturesGap;
    for (int n = 0; n < pictures; ++n) {
        auto *picture = new ImageView(QRectF(10, m_picturesTop, width - 20, BroadcastTool::kPictureHeight));
        // Tags count up from the base in picture order: the third picture, n = 2, gets
        // kPictureTagBase + 2.
        picture->setTag(kPictureTagBase + n);
        picture->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        picture->setClipsToBounds(true);
        m_headerView->addSubview(picture);
        picture->setImageWithUrl(QUrl(BroadcastTool::pictureUrl(m_broadcastId, n)),
                                 Image::named(QStringLiteral("edc_notice_default")));
        // An arrived picture gives its view its own height; the views below and the header follow.
        connect(picture, &ImageView::imageChanged, this, [this] { layoutPictures(); });
        picture->setUserInteractionEnabled(true);
        auto *tap = new TapGestureRecognizer;
        // The index is captured by value, so the tap opens the browser at this picture; it matches
        // the order in which imageButtonPressed builds its addresses.
        tap->addTarget(this, [this, n] { imageButtonPressed(n); });
        addGestureRecognizer(picture, tap);
    }
    // Needed even with no pictures, since this is what sizes the header and shows it. It also
    // covers an image that was set before its view's signal was connected.
    layoutPictures();
}

// Stacks the pictures below the text and fits the header to them. It runs after each fill and each
// time a picture's image changes, so it must not depend on all pictures having arrived.
void QVClassBroadcastDetailView::layoutPictures()
{
    if (!m_headerView)
        return;
    const qreal width = screenWidth();
    // The header ends one gap below the last picture (the text's gap when there is none).
    const qreal headerHeight = QVPictureStack::stack(
        pictureViews(), m_picturesTop, BroadcastTool::kPictureStep - BroadcastTool::kPictureHeight,
        BroadcastTool::kPictureHeight, Image::named(QStringLiteral("edc_notice_default")));
    // The line takes the last half point inside the header: with a header 300 high it lies at
    // 299.5.
    m_headerBottomLine->setFrame(QRectF(0, headerHeight - 0.5, width, 0.5));
    m_headerView->setFrame(QRectF(0, 0, width, headerHeight));
    reloadView();
}

// Hands the header to the table again after its height has changed. The first call also takes it
// out of its hidden place behind the table; the later ones repeat the same steps with the new
// height.
void QVClassBroadcastDetailView::reloadView()
{
    m_headerView->setFrame(QRectF(0, 0, screenWidth(), m_headerView->frame().height()));
    m_myTableView->setTableHeaderView(m_headerView);
    m_headerView->setHidden(false);
    setFunctiontState();
    // A broadcast that fits the screen may never be scrolled, so the test for the end is made here
    // as well.
    scrollViewDidScroll(m_myTableView);
}

// Chooses the navigation bar's right button from the user's type and the current record. It has to
// run again whenever m_broadcastContent changes, as it does after a fill and after a receipt.
void QVClassBroadcastDetailView::setFunctiontState()
{
    if (!naviBar())
        return;
    const BroadcastTool::RightButton kind =
        BroadcastTool::rightButton(QVUserTool::currentUserType(), m_broadcastContent);
    const QString title = BroadcastTool::rightButtonTitle(kind);
    switch (kind) {
    case BroadcastTool::RightButton::None:
        setNaviBarRightBtn(nullptr);
        break;
    case BroadcastTool::RightButton::More:
        setNaviBarRightBtnWithTitle(title, this, [this] { moreButtonPressed(); });
        break;
    case BroadcastTool::RightButton::Delete:
        setNaviBarRightBtnWithTitle(title, this, [this] { deleteButtonPressed(); });
        break;
    // Both states use the same button and action and differ in the title. A press after the
    // receipt is given goes no further than sendSign, which returns when the record is marked
    // signed.
    case BroadcastTool::RightButton::Sign:
    case BroadcastTool::RightButton::Signed:
        // The button gets a frame of its own, flush with the right edge: on a width of 375 it runs
        // from 320 to 375.
        setNaviBarRightBtn(
            CustomNaviBarView::createNormalNaviBarBtnByTitle(title, this, [this] { signButtonPressed(); }),
            QRectF(screenWidth() - kBroadcastSignButtonWidth, 22, kBroadcastSignButtonWidth, 40));
        break;
    }
}

// ----- comments

void QVClassBroadcastDetailView::requestBroadcastDetailCommentInfoScrollToBottom(bool scrollToBottom)
{
    // Each load gets a new client, and assigning it destroys the one before. Loads happen after
    // the broadcast arrives and after a comment is added or deleted, without a progress indicator.
    m_commentHttpClient = std::make_unique<HSHttpClient>();
    m_commentHttpClient->httpResqustSessionWithUrlString(
        QString::fromLatin1(BroadcastTool::kCommentPath), QStringLiteral("GET"),
        {{QStringLiteral("page"), 0},
         {QStringLiteral("rows"), BroadcastTool::kCommentRows},
         {QStringLiteral("broadcastId"), m_broadcastId}},
        [this, scrollToBottom](const QVariant &answer) { dealCommentDataWithData(answer, scrollToBottom); },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(broadcastText(kBroadcastLoadFailed));
        });
}

void QVClassBroadcastDetailView::dealCommentDataWithData(const QVariant &data, bool scrollToBottom)
{
    // Anything but a list leaves the comments shown as they are.
    if (data.typeId() != QMetaType::QVariantList)
        return;
    m_commentData = data.toList();
    // The table has to reload before the scroll, because scrollTableToFoot asks the table itself
    // for its row count.
    m_myTableView->reloadData();
    if (scrollToBottom)
        scrollTableToFoot(true);
}

// Brings the last row of the last section to the bottom: with 12 comments that is row 11. An empty
// table has no such row, hence the early returns.
void QVClassBroadcastDetailView::scrollTableToFoot(bool animated)
{
    const int sections = m_myTableView->numberOfSections();
    if (sections <= 0)
        return;
    const int rows = m_myTableView->numberOfRowsInSection(sections - 1);
    if (rows <= 0)
        return;
    m_myTableView->scrollToRowAtIndexPath(IndexPath(sections - 1, rows - 1),
                                          TableView::ScrollPosition::Bottom, animated);
}

// Nothing to send ends silently, a refused text brings an alert, and the rest is posted. In every
// case where a text was refused or did not go through, it is put back into the input bar, so the
// user does not have to type it again.
void QVClassBroadcastDetailView::inputBarView(QVInputBarView *, const QString &sendWithText)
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
    const bool sent = m_change.send(
        view(), QStringLiteral("发送..."), QString::fromLatin1(BroadcastTool::kCommentPath),
        QStringLiteral("POST"),
        {{QStringLiteral("broadcastId"), m_broadcastId}, {QStringLiteral("description"), sendWithText}},
        broadcastText(kBroadcastPostFailed), [this, sendWithText](const std::optional<QString> &problem) {
            if (!problem) {
                // The new comment is not added locally; the list is fetched again and scrolled to
                // its end.
                requestBroadcastDetailCommentInfoScrollToBottom(true);
                return;
            }
            showErrorMsgWithMessage(*problem);
            restoreComment(sendWithText);
        });
    if (!sent)
        restoreComment(sendWithText);
}

void QVClassBroadcastDetailView::restoreComment(const QString &text)
{
    if (m_inputBarView)
        m_inputBarView->restoreSentText(text);
}

void QVClassBroadcastDetailView::commentCell(QVBroadcastCommentCell *cell, int operateWithType)
{
    // Takes the record from the cell and not from m_commentData by row, so a list reloaded in the
    // meantime cannot shift the deletion to another comment.
    if (cell && operateWithType == QVBroadcastCommentCellDelegate::kDeleteOperation)
        askToDeleteComment(cell->info());
}

void QVClassBroadcastDetailView::askToDeleteComment(const QVariantMap &comment)
{
    // A row filled from an index outside the list holds an empty record, for which there is
    // nothing to ask.
    if (comment.isEmpty())
        return;
    // The alert may still be open when this screen is gone. The QPointer is then null and the
    // answer is ignored.
    QPointer<QVClassBroadcastDetailView> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, comment](int index) {
            // Indexes follow the title list below: 0 is "删除", 1 is "取消". The comment was copied
            // into the closure, so the one confirmed is the one asked about.
            if (self && index == 0)
                self->sureDeleteComment(comment);
        },
        QString(), QStringLiteral("确定删除此评论？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVClassBroadcastDetailView::sureDeleteComment(const QVariantMap &comment)
{
    // A record from which no path can be made yields no value, and no request is sent.
    const std::optional<QString> path = BroadcastTool::commentDeletePath(comment);
    if (!path)
        return;
    m_change.send(view(), QStringLiteral("删除..."), *path, QStringLiteral("DELETE"), {},
                  broadcastText(kBroadcastLoadFailed), [this](const std::optional<QString> &problem) {
                      if (problem)
                          showErrorMsgWithMessage(*problem);
                      else
                          requestBroadcastDetailCommentInfoScrollToBottom(false);
                  });
}

// ----- the broadcast's own actions

void QVClassBroadcastDetailView::moreButtonPressed()
{
    QPointer<QVClassBroadcastDetailView> self(this);
    ZRActionSheet::showWithTitles({QStringLiteral("签收情况"), QStringLiteral("删除")}, 1, [self](int index) {
        if (!self)
            return;
        // The indexes follow the order of the titles; any other value does nothing. Deleting still
        // passes through its own confirmation.
        if (index == 0)
            self->checkSignParentInfo();
        else if (index == 1)
            self->deleteButtonPressed();
    });
}

// Lists the parents who have signed. The path is the one sendSign uses: GET reads the receipts,
// POST gives one.
void QVClassBroadcastDetailView::checkSignParentInfo()
{
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("提交..."));
    client->httpResqustSessionWithUrlString(
        QString::fromLatin1(BroadcastTool::kSignPath), QStringLiteral("GET"),
        {{QStringLiteral("broadcastId"), m_broadcastId},
         {QStringLiteral("page"), 0},
         {QStringLiteral("rows"), BroadcastTool::kSignRows}},
        [this](const QVariant &answer) {
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            // A list of names still open from an earlier press is dismissed before the new one is
            // shown.
            if (m_signedParentsNameView)
                m_signedParentsNameView->disMiss();
            m_signedParentsNameView = QVFinishedStudentsView::create();
            // The number in the title is the count of records in the answer, and the request asks
            // for kSignRows at most.
            m_signedParentsNameView->showWithText(QVCustomTool::signedParentsNamesWithData(answer),
                                                  QStringLiteral("已签收（%1）").arg(answer.toList().size()));
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(broadcastText(kBroadcastLoadFailed));
        });
}

// Reached from the "Delete" button and from the second entry of the action sheet, so both ways ask
// before anything is sent.
void QVClassBroadcastDetailView::deleteButtonPressed()
{
    QPointer<QVClassBroadcastDetailView> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self](int index) {
            if (self && index == 0)
                self->sureDelete();
        },
        QStringLiteral("提示"), QStringLiteral("确定删除吗？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVClassBroadcastDetailView::sureDelete()
{
    // Uses the same path as loading the broadcast, with DELETE as the method. On failure the
    // screen stays open with an alert; on success it hands over to refreshAndGoBack.
    m_change.send(view(), QStringLiteral("删除..."), BroadcastTool::detailPath(m_broadcastId),
                  QStringLiteral("DELETE"), {}, broadcastText(kBroadcastDeleteFailed),
                  [this](const std::optional<QString> &problem) {
                      if (problem)
                          UIViewController_ZRPOP::popAlertWithInfo(this, *problem);
                      else
                          refreshAndGoBack();
                  });
}

// ----- the receipt

void QVClassBroadcastDetailView::signButtonPressed()
{
    sureSignShowHUD(true);
}

void QVClassBroadcastDetailView::sureSignShowHUD(bool showHUD)
{
    sendSign(showHUD, false);
}

// Sends the receipt, either for a press (with progress shown) or for reaching the end (without). A
// record already signed or a receipt still on its way ends the call, so a press during an
// automatic receipt does not send a second one.
void QVClassBroadcastDetailView::sendSign(bool showHUD, bool automatic)
{
    if (VariantValue::boolValue(m_broadcastContent.value(QStringLiteral("signed"))) || m_signing)
        return;
    m_signing = true;
    const QString failed = broadcastText(kBroadcastLoadFailed);
    m_signHttpClient = std::make_unique<HSHttpClient>(view(), showHUD, QStringLiteral("提交..."));
    // The one ending for a refused answer and for a failed request. The handlers hold copies of
    // this closure, since they run after sendSign has returned.
    const auto signFailed = [this, automatic](const QString &message) {
        m_signing = false;
        // An automatic receipt that did not go through goes out again at the next end reached.
        if (automatic)
            m_autoSignSent = false;
        showErrorMsgWithMessage(message);
    };
    m_signHttpClient->httpResqustSessionWithUrlString(
        QString::fromLatin1(BroadcastTool::kSignPath), QStringLiteral("POST"),
        {{QStringLiteral("broadcastId"), m_broadcastId}},
        [this, failed, signFailed](const QVariant &answer) {
            // An answer that arrived can still be a refusal, so it is examined before the record
            // is marked as signed.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                signFailed(*refusal);
                return;
            }
            m_signing = false;
            // The local record is marked first, because the cache entry and the button choice
            // below are both made from it.
            m_broadcastContent = BroadcastTool::signedRecord(m_broadcastContent);
            // The next opening shows the receipt given, from the cache too.
            creatCache(m_broadcastContent, BroadcastTool::detailCacheName(m_broadcastId));
            setFunctiontState();
            if (const std::function<void()> refresh = needRefresh())
                refresh();
        },
        [failed, signFailed](const platform::HttpError &error) {
            signFailed(QVChangeAnswer::failureText(error, failed));
        });
}

// Sends the receipt when the end of the content is in view. It is called on scrolling and from
// reloadView, so the flags are tested first and the position next.
void QVClassBroadcastDetailView::scrollViewDidScroll(ScrollView *scrollView)
{
    if (scrollView != m_myTableView || !m_shownFromServer || m_autoSignSent)
        return;
    if (!BroadcastTool::isAtBottom(scrollView->contentOffset().y(), scrollView->contentSize().height(),
                                   scrollView->bounds().height()))
        return;
    // Only a reader who gets the sign button signs by reaching the end; never a teacher.
    if (!BroadcastTool::signsAutomatically(QVUserTool::currentUserType(), m_broadcastContent))
        return;
    // Set before sending because a failure clears it again. While it is set, further scrolling at
    // the end sends nothing.
    m_autoSignSent = true;
    sendSign(false, true);
}

void QVClassBroadcastDetailView::scrollViewWillBeginDragging(ScrollView *)
{
    // Starting to drag the table closes the keyboard.
    m_inputBarView->textResignFirstResponder();
}

// ----- pictures and voice

void QVClassBroadcastDetailView::imageButtonPressed(int index)
{
    // The count is read and limited exactly as in dealViewWithData, so the tapped index points to
    // the same picture in the large set.
    const int count =
        int(qMax<qint64>(0, VariantValue::integerValue(m_broadcastContent.value(QStringLiteral("pic")))));
    QList<QUrl> photos;
    for (int n = 0; n < count; ++n)
        photos << QUrl(BroadcastTool::largePictureUrl(m_broadcastId, n));
    // The closure keeps copies of the addresses and the index, so it can set up the browser after
    // this function has returned.
    auto *screen = new QVPhotoBrowserScreen([photos, index](PhotoBrowser *browser) {
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        QVPhotoBrowserScreen::useAppImageLoader(browser);
        browser->setCurrentIndex(index);
        browser->setPhotoUrls(photos);
    });
    m_photoBrowserScreen = screen;
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    currentTopViewController()->presentViewController(navigation, true);
}

void QVClassBroadcastDetailView::speakButtonPressed()
{
    // A press while the clip plays, or while it is still on its way, stops it.
    if ((m_player && m_player->isPlaying()) || m_voiceRequest) {
        stopVoice();
        return;
    }
    AudioSession::instance().setCategory(AudioSession::Category::Playback);
    AudioSession::instance().setActive(true);
    m_voiceRequest = platform::HttpRequest::create(QUrl(BroadcastTool::voiceUrl(m_broadcastId)));
    // The response size and the waiting time are both limited, so a clip that is too large or too
    // slow ends the request rather than holding it open.
    m_voiceRequest->setMaxResponseBytes(AudioPlayer::kMaxClipBytes);
    m_voiceRequest->setDeadlineMSecs(kVoiceDeadlineMSecs);
    platform::HttpRequest *request = m_voiceRequest.get();
    request->setFinishedHandler([this, request] {
        // The data is taken out before the reset below destroys the request that holds it. A
        // status other than 200 gives an empty clip, which is not played.
        const QByteArray clip = request->responseStatusCode() == 200 ? request->responseData() : QByteArray();
        m_voiceRequest.reset();
        if (!clip.isEmpty())
            playVoice(clip);
    });
    // A failed download shows no message, but the request has to be cleared; otherwise the next
    // press would count as a stop.
    request->setFailedHandler([this] { m_voiceRequest.reset(); });
    request->start();
}

void QVClassBroadcastDetailView::playVoice(const QByteArray &clip)
{
    playVoiceClip(this, m_player, clip);
}

// Ends a download as well as a playing clip. Repeated calls do no harm: once both pointers are
// null, as when the destructor follows viewDidDisappear, nothing is left to do.
void QVClassBroadcastDetailView::stopVoice()
{
    m_voiceRequest.reset();
    if (!m_player)
        return;
    AudioSession::instance().setActive(false);
    m_player->stop();
    m_player.reset();
}

void QVClassBroadcastDetailView::viewDidDisappear(bool animated)
{
    ZRMyViewController::viewDidDisappear(animated);
    stopVoice();
}

// ----- the comment table

int QVClassBroadcastDetailView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_commentData.size());
}

TableViewCell *QVClassBroadcastDetailView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                          const IndexPath &indexPath)
{
    // The cast gives null when the table has no row to reuse, and a new cell is made.
    auto *cell = qobject_cast<QVBroadcastCommentCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVBroadcastCommentCell::kReuseIdentifier)));
    if (!cell)
        cell = new QVBroadcastCommentCell();
    cell->setDelegate(this);
    // value() returns an invalid QVariant for a row outside the list, so the cell is then filled
    // from an empty map.
    cell->setViewWithInfo(m_commentData.value(indexPath.row()).toMap());
    return cell;
}

std::optional<qreal> QVClassBroadcastDetailView::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                  const IndexPath &indexPath)
{
    // The height is worked out from the record without a cell. The cell measures its label with
    // that label's font, so m_commentFont has to match it for row and text to fit.
    const QString text = broadcastValue(m_commentData.value(indexPath.row()).toMap(), "description");
    return QVClassStarTool::commentRowHeight(text, m_commentFont, screenWidth());
}
