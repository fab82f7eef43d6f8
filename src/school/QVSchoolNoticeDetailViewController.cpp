/*
 * Shows one notice in a scroll view and handles its receipt, favourite, deletion, pictures and
 * voice clip. dealViewWithData draws the record, first from the cache if there is a copy and then
 * from the server's answer. Both passes go through `m_noticeContentInfo`, which the bar button,
 * the menu, the receipt rule and the photo browser read as well. Reaching the end of the content
 * can send a receipt without a press, at most once per screen. The favourite state comes from a
 * request of its own and decides, together with the record, which bar button is shown.
 */
#include "school/QVSchoolNoticeDetailViewController.h"

#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVConfigrationTool.h"
#include "core/QVCustomTool.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVOutsideText.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/school/QVNoticeDetailTool.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/QVFinishedStudentsView.h"
#include "widgets/QVLook.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/QVPictureStack.h"
#include "widgets/QVUserToolView.h"
#include "widgets/QVVoiceClipPlayback.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;
using platform::media::AudioPlayer;
using platform::media::AudioSession;
using Tool = QVNoticeDetailTool;

namespace {
const char *const kLoadFailedText = "网络连接错误，请检查网络连接！";
// The receipt's failure text keeps the space the app has always shown in it.
const char *const kSignFailedText = "网络连接错误，请检查网 络连接！";
const char *const kStoreFailedText = "收藏失败，请检查网络连接！";
const char *const kDeleteFailedText = "删除失败，请检查网络连接！";
const char *const kGoneText = "数据不存在或已被删除";
// One minute in milliseconds, the deadline given to the voice request.
constexpr qint64 kVoiceDeadlineMSecs = 60'000;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

bool boolOf(const QVariantMap &record, const char *key)
{
    return VariantValue::boolValue(record.value(QLatin1String(key)));
}
} // namespace

QVSchoolNoticeDetailViewController::QVSchoolNoticeDetailViewController(QObject *parent)
    : ZRMyViewController(parent)
{
}

QVSchoolNoticeDetailViewController::~QVSchoolNoticeDetailViewController()
{
    // Covers a screen destroyed without having disappeared first. After viewDidDisappear this
    // second call finds neither request nor player and does nothing.
    stopVoice();
}

// Finds the pictures by type and tag among the scroll view's children, so no separate list has to
// be kept in step. A tag below kPictureTagBase excludes a view. Before buildViews has run the
// result is empty.
QList<ImageView *> QVSchoolNoticeDetailViewController::pictureViews() const
{
    QList<ImageView *> pictures;
    if (!m_contentScrollView)
        return pictures;
    for (QWidget *child : m_contentScrollView->subviews())
        if (auto *picture = qobject_cast<ImageView *>(child); picture && picture->tag() >= kPictureTagBase)
            pictures << picture;
    return pictures;
}

void QVSchoolNoticeDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("详情"));
    // The views must exist first: a cached notice is drawn before requestNoticeDetailInfo returns,
    // and dealViewWithData draws nothing without the scroll view.
    buildViews();
    requestNoticeDetailInfo();
    requestStoreState();
}

void QVSchoolNoticeDetailViewController::buildViews()
{
    const QRectF bounds = view()->bounds();
    const qreal width = bounds.width();
    m_contentScrollView = new ScrollView(
        QRectF(0, QVLook::kNavigationBarHeight, width, bounds.height() - QVLook::kNavigationBarHeight));
    m_contentScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentScrollView->setBackgroundColor(Qt::white);
    // Scrolling is reported to scrollViewDidScroll, which notices when the reader has reached the
    // end.
    m_contentScrollView->setDelegate(this);
    view()->insertSubviewAtIndex(m_contentScrollView, 0);

    auto *top = new View(QRectF(0, 0, width, 71));
    top->setTag(kTopBlockTag);
    top->setAutoresizingMask(View::FlexibleWidth);
    m_contentScrollView->addSubview(top);

    // Ends 60 short of the right edge, clear of the speaker button that starts at 54 from it. With
    // a width of 320 the title runs from 10 to 260 and the button starts at 266.
    m_titleLabel = new Label(QRectF(10, 10, width - 70, 26));
    m_titleLabel->setFont(QVLook::headingFont(true));
    m_titleLabel->setAutoresizingMask(View::FlexibleWidth);
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    top->addSubview(m_titleLabel);

    // The tag is centred on the time's line and a little taller than its text, whose ink would
    // otherwise reach its edges.
    m_broadcastTypeLabel = new Label(QRectF(10, 43, 32, 18));
    m_broadcastTypeLabel->setText(QStringLiteral("通知"));
    m_broadcastTypeLabel->setFont(QVLook::captionFont());
    m_broadcastTypeLabel->setTextColor(Qt::white);
    m_broadcastTypeLabel->setTextAlignment(Qt::AlignCenter);
    m_broadcastTypeLabel->setBackgroundColor(QVLook::tintColor());
    m_broadcastTypeLabel->setCornerRadius(3);
    m_broadcastTypeLabel->setClipsToBounds(true);
    top->addSubview(m_broadcastTypeLabel);

    // Starts 8 past the tag's right edge (10 + 32 = 42) and ends where the title does, so it also
    // stays clear of the speaker button.
    m_timeLabel = new Label(QRectF(50, 42, width - 110, 20));
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setAutoresizingMask(View::FlexibleWidth);
    m_timeLabel->setTextColor(QVLook::mutedColor());
    top->addSubview(m_timeLabel);

    m_speakerButton = new Button(QRectF(width - 54, 15, 44, 44));
    m_speakerButton->setImage(Image::named(QStringLiteral("notice_speaker")));
    // Stays hidden until dealViewWithData meets a record whose voiceLength is not 0.
    m_speakerButton->setHidden(true);
    // The left margin takes up a change of width, which keeps the button at its distance from the
    // right edge.
    m_speakerButton->setAutoresizingMask(View::FlexibleLeftMargin);
    m_speakerButton->addTarget(
        this, [this] { speakButtonPressed(); }, Control::TouchUpInside);
    top->addSubview(m_speakerButton);

    // At 70.5 with a height of 0.5 the line ends at 71, exactly the bottom of the top block.
    View *line = QVUserToolView::createLine216WithFrame(QRectF(0, 70.5, width, 0.5));
    line->setAutoresizingMask(View::FlexibleWidth);
    top->addSubview(line);

    // The height starts at 0 because the text is not known yet; dealViewWithData measures it and
    // sets the frame.
    m_contentLabel = new Label(QRectF(10, Tool::kTextTop, width - 20, 0));
    m_contentLabel->setFont(QVLook::textFont());
    m_contentLabel->setAutoresizingMask(View::FlexibleWidth);
    m_contentLabel->setTextColor(QVLook::titleTextColor());
    m_contentLabel->setNumberOfLines(0);
    // Has to agree with the Wrap::Characters used for measuring in dealViewWithData, or the frame
    // would not fit the lines as drawn.
    m_contentLabel->setLineBreakMode(Label::LineBreakMode::CharWrap);
    m_contentScrollView->addSubview(m_contentLabel);
}

// Also called after an accepted receipt, to fetch the record again. With a cached copy the notice
// is drawn twice, at once and when the answer comes; without one the loading indicator covers the
// wait.
void QVSchoolNoticeDetailViewController::requestNoticeDetailInfo()
{
    const QString cacheName = Tool::cacheName(m_dataId);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    const bool hasCache = cached.typeId() == QMetaType::QVariantMap;
    if (hasCache) {
        m_noticeContentInfo = cached.toMap();
        // Set before drawing, because drawing ends in scrollViewDidScroll, where the receipt rule
        // asks whether the record came from the server.
        m_shownFromServer = false;
        dealViewWithData(m_noticeContentInfo);
    }
    HSHttpClient *client = httpClientshowHUD(!hasCache, QStringLiteral("加载..."));
    client->httpResqustSessionWithBaseUrl(
        QVConfigrationTool::schoolRoot(), Tool::detailPath(m_dataId), QStringLiteral("GET"),
        Tool::detailParameters(QVUserTool::currentUserType(), QVUserTool::currentStudentId()),
        [this, cacheName](const QVariant &answer) {
            if (answer.typeId() != QMetaType::QVariantMap) {
                // An answer of the wrong kind is no proof that the notice is gone: the screen only
                // leaves, it deletes nothing.
                QPointer<QVSchoolNoticeDetailViewController> self(this);
                UIAlertView_CallBackBlock::alertWithDefaultsActionsWithCallBackBlock(
                    [self](int) {
                        // The alert is answered later, when the screen may be gone or no longer in
                        // a navigation controller.
                        if (self && self->navigationController())
                            self->navigationController()->popViewControllerAnimated(true);
                    },
                    text(kGoneText));
                return;
            }
            m_noticeContentInfo = answer.toMap();
            m_shownFromServer = true;
            // The flag is unchanged, but the choice of bar button also depends on the record, so
            // the button is built again for the new one.
            setDidStore(m_didStore);
            dealViewWithData(m_noticeContentInfo);
            // Only a map gets this far, so a failure or an answer of another kind leaves the
            // earlier cached copy in place.
            creatCache(answer, cacheName);
        },
        [this](const platform::HttpError &) { showErrorMsgWithMessage(text(kLoadFailedText)); });
}

void QVSchoolNoticeDetailViewController::dealViewWithData(const QVariantMap &data)
{
    if (!m_contentScrollView)
        return;
    m_titleLabel->setText(
        QVOutsideText::isolated(VariantValue::textValue(data.value(QStringLiteral("title")))));
    // A voiceLength of 0 means there is no clip to offer, and the button stays out of sight.
    m_speakerButton->setHidden(VariantValue::integerValue(data.value(QStringLiteral("voiceLength"))) == 0);
    m_timeLabel->setText(QStringLiteral("%1 %2").arg(
        QVOutsideText::isolated(VariantValue::textValue(data.value(QStringLiteral("createUserName")))),
        TimeSeparate::timeAllWithTimeIntervalSince1970(
            VariantValue::doubleValue(data.value(QStringLiteral("createTime"))))));

    const QString description = VariantValue::textValue(data.value(QStringLiteral("description")));
    const QRectF labelFrame = m_contentLabel->frame();
    // Measured with the label's own font and current width. The height is needed before the
    // pictures can be placed, since `m_picturesTop` is built on it.
    const qreal textHeight = QVTextMeasurer::current().heightOfText(
        description, m_contentLabel->font(), labelFrame.width(), QVTextMeasurer::Wrap::Characters);
    m_contentLabel->setFrame(QRectF(labelFrame.x(), Tool::kTextTop, labelFrame.width(), textHeight));
    m_contentLabel->setText(description);

    // The old pictures are taken out of the scroll view at once because pictureViews searches
    // there; deleteLater alone would leave them among the new ones until the event loop runs. The
    // loop walks over a list of its own, so removing views does not disturb it.
    for (ImageView *old : pictureViews()) {
        old->removeFromSuperview();
        old->deleteLater();
    }

    const qreal width = m_contentScrollView->bounds().width();
    const qint64 noticeId = VariantValue::integerValue(data.value(QStringLiteral("id")));
    const int pictures = int(VariantValue::integerValue(data.value(QStringLiteral("pic"))));
    m_picturesTop = Tool::kTextTop + textHeight + Tool::kPicturesGap;
    // `pic` is a count: 3 creates pictures 0, 1 and 2 with tags from kPictureTagBase to
    // kPictureTagBase + 2, and 0 creates none. They all start at the same top and are moved into a
    // column by layoutPictures.
    for (int n = 0; n < pictures; ++n) {
        auto *picture = new ImageView(QRectF(10, m_picturesTop, width - 20, Tool::kPictureHeight));
        picture->setTag(kPictureTagBase + n);
        picture->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        picture->setClipsToBounds(true);
        m_contentScrollView->addSubview(picture);
        // A record whose id reads as 0 falls back to `m_dataId`, the id the screen was opened
        // with.
        picture->setImageWithUrl(QUrl(Tool::pictureUrl(noticeId ? noticeId : m_dataId, n)),
                                 Image::named(QStringLiteral("edc_notice_default")));
        // An arrived picture gives its view its own height; the views below and the content follow.
        connect(picture, &ImageView::imageChanged, this, [this] { layoutPictures(); });
        picture->setUserInteractionEnabled(true);
        auto *tap = new TapGestureRecognizer;
        // `n` is captured by value, so each picture's tap keeps that picture's own number.
        tap->addTarget(this, [this, n] { imageButtonPressed(n); });
        addGestureRecognizer(picture, tap);
    }
    // Needed even for a notice without pictures, since the content's height is set there.
    layoutPictures();
}

// Stacks the pictures from `m_picturesTop` downwards and derives the content's height from the
// bottom of the stack. It runs at the end of each drawing and again whenever a picture's image
// changes, because heights may then differ.
void QVSchoolNoticeDetailViewController::layoutPictures()
{
    if (!m_contentScrollView)
        return;
    const qreal bottom =
        QVPictureStack::stack(pictureViews(), m_picturesTop, Tool::kPictureStep - Tool::kPictureHeight,
                              Tool::kPictureHeight, Image::named(QStringLiteral("edc_notice_default")));
    m_contentScrollView->setContentSize(
        QSizeF(m_contentScrollView->bounds().width(), bottom + Tool::kContentBottom));
    // A notice that fits on the screen may never be scrolled, so its end is checked by hand here;
    // otherwise it would not count as reached.
    scrollViewDidScroll(m_contentScrollView);
}

void QVSchoolNoticeDetailViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    if (scrollView != m_contentScrollView)
        return;
    // Once set, the flag stays set, even if a picture arriving later makes the content longer.
    if (!m_didScrollToBottom &&
        Tool::isAtEnd(scrollView->contentOffset().y(), scrollView->contentSize().height(),
                      scrollView->bounds().height()))
        m_didScrollToBottom = true;
    // Asked on every pass and not just when the end is first reached: the end may have been
    // reached on the cached copy, with the server's record arriving afterwards.
    signOnceAtEndIfDue();
}

// Sends the receipt only when the end was reached, none was sent this way before and
// Tool::shouldSignAutomatically agrees for this record and user.
void QVSchoolNoticeDetailViewController::signOnceAtEndIfDue()
{
    if (!m_didScrollToBottom || m_autoSignSent)
        return;
    if (!Tool::shouldSignAutomatically(m_noticeContentInfo, m_shownFromServer, QVUserTool::currentUserType(),
                                       QVUserTool::currentUserId()))
        return;
    // Set before the request starts, so scrolling on while it runs sends no second one. It is not
    // cleared on failure; after that, the menu's sign entry is the way to send again.
    m_autoSignSent = true;
    sureSignShowHUD(false);
}

// Worked out afresh from the current record and user on each call, so callers must ask again after
// the record changes.
bool QVSchoolNoticeDetailViewController::isMyAuth() const
{
    return Tool::isMyAuth(m_noticeContentInfo, QVUserTool::currentUserType(),
                          QVUserTool::currentTeacherType(), QVUserTool::currentUserId());
}

// Keeps the flag and rebuilds the right bar button to match. Without a navigation bar the flag is
// still kept for later use.
void QVSchoolNoticeDetailViewController::setDidStore(bool didStore)
{
    m_didStore = didStore;
    if (!naviBar())
        return;
    // With no need for the menu, the button itself adds or removes the favourite. Otherwise it
    // opens the menu, and the favourite is reached from there.
    if (!Tool::showsMoreButton(m_noticeContentInfo, isMyAuth())) {
        if (m_didStore)
            setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
                QStringLiteral("edc_store_s"), QStringLiteral("edc_store_s"), this,
                [this] { deleteFavotiteButtonPressed(); }));
        else
            setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
                QStringLiteral("edc_store_1"), QStringLiteral("edc_store_2"), this,
                [this] { storeButtonPressed(); }));
        return;
    }
    setNaviBarRightBtnWithTitle(QStringLiteral("更多"), this, [this] { moreButtonPressed(); });
}

void QVSchoolNoticeDetailViewController::requestStoreState()
{
    // A signed-out user has no favourite state to ask for, so the flag keeps its value.
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut)
        return;
    // Held in a member because the answer comes after this method has returned, when a local
    // client would already be destroyed.
    m_storeHttpClient = std::make_unique<HSHttpClient>();
    m_storeHttpClient->httpResqustSessionWithUrlString(
        Tool::favoritePath(m_dataId), QStringLiteral("GET"), {},
        [this](const QVariant &answer) { setDidStore(VariantValue::boolValue(answer)); },
        [this](const platform::HttpError &) { showErrorMsgWithMessage(text(kLoadFailedText)); });
}

void QVSchoolNoticeDetailViewController::favotiteDeal()
{
    if (m_didStore)
        deleteFavotiteButtonPressed();
    else
        storeButtonPressed();
}

// Does not touch `m_didStore` itself. The state is requested again after the answer, so the button
// follows what the server reports and not what was pressed.
void QVSchoolNoticeDetailViewController::storeButtonPressed()
{
    if (QVUserTool::userIsNotLoginAndToLoginView())
        return;
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("收藏..."));
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/favorite"), QStringLiteral("POST"),
        Tool::favoriteParameters(m_noticeContentInfo),
        [this](const QVariant &answer) {
            // Without a map there is no `success` field to read, so the attempt is reported as
            // failed and the state is not asked again.
            if (answer.typeId() != QMetaType::QVariantMap) {
                UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("收藏失败"));
                return;
            }
            if (boolOf(answer.toMap(), "success"))
                UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("收藏成功"));
            else
                UIViewController_ZRPOP::popAlertWithTitle(
                    this, QStringLiteral("收藏失败"),
                    VariantValue::textValue(answer.toMap().value(QStringLiteral("message"))));
            requestStoreState();
        },
        [this](const platform::HttpError &error) {
            // An error that carries a refusal is shown with its own message, and the state is
            // asked again. Any other error gets the general network text.
            if (const auto message = QVChangeAnswer::refusalMessage(error, QStringLiteral("收藏失败"))) {
                UIViewController_ZRPOP::popAlertWithTitle(this, QStringLiteral("收藏失败"), *message);
                requestStoreState();
                return;
            }
            showErrorMsgWithMessage(text(kStoreFailedText));
        });
}

void QVSchoolNoticeDetailViewController::deleteFavotiteButtonPressed()
{
    QPointer<QVSchoolNoticeDetailViewController> self(this);
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [self](int index) {
            // The index follows the list of titles below: 0 is 删除 and goes on, while 1 is 取消 and
            // changes nothing.
            if (self && index == 0)
                self->sureDeleteFavorite();
        },
        QStringLiteral("提示"), QStringLiteral("确定从收藏中删除吗？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVSchoolNoticeDetailViewController::sureDeleteFavorite()
{
    if (QVUserTool::userIsNotLoginAndToLoginView())
        return;
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("收藏..."));
    client->httpResqustSessionWithUrlString(
        Tool::favoritePath(m_dataId), QStringLiteral("DELETE"), {},
        [this](const QVariant &answer) {
            // A reply can still be a refusal; a message is present only then, and the favourite
            // state is left as it was.
            if (const auto message = QVChangeAnswer::refusalMessage(answer, text(kDeleteFailedText))) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *message);
                return;
            }
            // The opener may not have set this callback, so it is tested before it is called.
            if (needRefresh())
                needRefresh()();
            requestStoreState();
        },
        [this](const platform::HttpError &error) {
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, text(kDeleteFailedText)));
        });
}

// The sheet reports only the index of the chosen title, so titles and actions have to be in the
// same order. Which entries appear depends on the record, the favourite flag and the user's rights
// at the moment of the press.
void QVSchoolNoticeDetailViewController::moreButtonPressed()
{
    const Tool::MoreSheet sheet = Tool::moreSheet(m_noticeContentInfo, m_didStore, isMyAuth());
    QPointer<QVSchoolNoticeDetailViewController> self(this);
    // Copied into the handler, which runs after this method has returned and `sheet` is gone.
    const QList<Tool::MoreAction> actions = sheet.actions;
    const auto chosen = [self, actions](int index) {
        // An index outside the list, such as a negative one, chooses nothing.
        if (!self || index < 0 || index >= actions.size())
            return;
        switch (actions.at(index)) {
        case Tool::MoreAction::Favorite:
            self->favotiteDeal();
            break;
        case Tool::MoreAction::Statistics:
            self->showSignStatistics();
            break;
        case Tool::MoreAction::Sign:
            self->signButtonPressed();
            break;
        case Tool::MoreAction::Delete:
            self->deleteButtonPressed();
            break;
        }
    };
    if (sheet.message.isEmpty())
        ZRActionSheet::showWithTitles(sheet.titles, chosen);
    else
        ZRActionSheet::showWithTitles(sheet.titles, sheet.message, ZRActionSheet::kNoRedIndex, chosen);
}

// Takes its text from the record already loaded and sends no request, unlike checkSignParentInfo.
void QVSchoolNoticeDetailViewController::showSignStatistics()
{
    // An earlier panel is dismissed first, so that two do not lie on top of each other.
    if (m_signedParentsNameView)
        m_signedParentsNameView->disMiss();
    m_signedParentsNameView = QVFinishedStudentsView::create();
    m_signedParentsNameView->showWithText(Tool::statisticsText(m_noticeContentInfo));
}

void QVSchoolNoticeDetailViewController::deleteButtonPressed()
{
    QPointer<QVSchoolNoticeDetailViewController> self(this);
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [self](int index) {
            // As with the favourite, only index 0, the first title, goes on to delete.
            if (self && index == 0)
                self->sureDelete();
        },
        QStringLiteral("提示"), QStringLiteral("确定删除吗？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVSchoolNoticeDetailViewController::sureDelete()
{
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("删除..."));
    client->httpResqustWithBaseUrl(
        QVConfigrationTool::schoolRoot(), Tool::detailPath(m_dataId), QStringLiteral("DELETE"), true, {},
        [this](const QVariant &answer) {
            if (const auto message = QVChangeAnswer::refusalMessage(answer, text(kDeleteFailedText))) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *message);
                return;
            }
            // Reached only when the answer holds no refusal. A refusal or a failed request keeps
            // the notice on screen and shows the message.
            refreshAndGoBack();
        },
        [this](const platform::HttpError &error) {
            UIViewController_ZRPOP::popAlertWithInfo(
                this, QVChangeAnswer::failureText(error, text(kDeleteFailedText)));
        });
}

void QVSchoolNoticeDetailViewController::signButtonPressed()
{
    sureSignShowHUD(true);
}

// Serves both ways of sending a receipt: signOnceAtEndIfDue passes false and signButtonPressed
// true. The parameter affects only the loading indicator; failures are shown in both cases.
void QVSchoolNoticeDetailViewController::sureSignShowHUD(bool showHUD)
{
    const QVariantMap parameters =
        Tool::signParameters(QVUserTool::currentUserType(), QVUserTool::currentTeacherId(),
                             QVUserTool::currentStudentId(), m_dataId);
    // The member keeps the client alive until its answer; a new one replaces the client of an
    // earlier receipt.
    m_signHttpClient = std::make_unique<HSHttpClient>(view(), showHUD, QStringLiteral("加载.."));
    m_signHttpClient->httpResqustSessionWithUrlString(
        QStringLiteral("rest/noticeSign"), QStringLiteral("POST"), parameters,
        [this](const QVariant &answer) {
            if (const auto message = QVChangeAnswer::refusalMessage(answer, text(kSignFailedText))) {
                showErrorMsgWithMessage(*message);
                return;
            }
            // The record is loaded again to take in the receipt. That redraw ends in
            // scrollViewDidScroll once more, and `m_autoSignSent` keeps an automatic receipt from
            // being followed by another.
            requestNoticeDetailInfo();
            if (needRefresh())
                needRefresh()();
        },
        [this](const platform::HttpError &error) {
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, text(kSignFailedText)));
        });
}

// Asks for the first page with up to 500 rows and shows the names in a panel. The number in the
// title counts the rows received: 37 entries give 已签收（37）.
void QVSchoolNoticeDetailViewController::checkSignParentInfo()
{
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("提交..."));
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/noticeSign"), QStringLiteral("GET"),
        {{QStringLiteral("noticeId"), m_dataId}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), 500}},
        [this](const QVariant &answer) {
            // An answer that is not a list is dropped without a message, and a panel already open
            // stays.
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            if (m_signedParentsNameView)
                m_signedParentsNameView->disMiss();
            m_signedParentsNameView = QVFinishedStudentsView::create();
            m_signedParentsNameView->showWithText(QVCustomTool::signedParentsNamesWithData(answer),
                                                  QStringLiteral("已签收（%1）").arg(answer.toList().size()));
        },
        [this](const platform::HttpError &) { showErrorMsgWithMessage(text(kLoadFailedText)); });
}

// Builds the addresses by the same rule and in the same order as dealViewWithData, so `index`
// opens the picture that was tapped.
void QVSchoolNoticeDetailViewController::imageButtonPressed(int index)
{
    const qint64 noticeId = VariantValue::integerValue(m_noticeContentInfo.value(QStringLiteral("id")));
    const int count = int(VariantValue::integerValue(m_noticeContentInfo.value(QStringLiteral("pic"))));
    QList<QUrl> photos;
    for (int n = 0; n < count; ++n)
        photos << QUrl(Tool::pictureUrl(noticeId ? noticeId : m_dataId, n));
    // The addresses and the index are captured as copies, because the browser may be set up after
    // this method has returned.
    auto *screen = new QVPhotoBrowserScreen([photos, index](PhotoBrowser *browser) {
        browser->setZoomPhotosToFill(true);
        browser->setDisplaysNavigationArrows(true);
        QVPhotoBrowserScreen::useAppImageLoader(browser);
        browser->setCurrentIndex(index);
        browser->setPhotoUrls(photos);
    });
    m_photoBrowserScreen = screen;
    // The browser gets a navigation controller of its own with the bar hidden, so the pictures
    // have the whole screen.
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    currentTopViewController()->presentViewController(navigation, true);
}

void QVSchoolNoticeDetailViewController::speakButtonPressed()
{
    // A press while the clip plays, or while it is still on its way, stops it.
    if ((m_player && m_player->isPlaying()) || m_voiceRequest) {
        stopVoice();
        return;
    }
    AudioSession::instance().setCategory(AudioSession::Category::Playback);
    AudioSession::instance().setActive(true);
    const qint64 noticeId = VariantValue::integerValue(m_noticeContentInfo.value(QStringLiteral("id")));
    m_voiceRequest = platform::HttpRequest::create(QUrl(Tool::voiceUrl(noticeId ? noticeId : m_dataId)));
    // The size limit is the player's own, so a clip larger than it accepts is not downloaded in
    // full.
    m_voiceRequest->setMaxResponseBytes(AudioPlayer::kMaxClipBytes);
    m_voiceRequest->setDeadlineMSecs(kVoiceDeadlineMSecs);
    platform::HttpRequest *request = m_voiceRequest.get();
    request->setFinishedHandler([this, request] {
        // The data is taken out before the reset below releases the request. A status other than
        // 200 counts as no clip, and nothing is played.
        const QByteArray clip = request->responseStatusCode() == 200 ? request->responseData() : QByteArray();
        m_voiceRequest.reset();
        if (!clip.isEmpty())
            playVoice(clip);
    });
    // Clearing the request lets the next press start a new one; until then a press would be taken
    // as a wish to stop.
    request->setFailedHandler([this] { m_voiceRequest.reset(); });
    request->start();
}

void QVSchoolNoticeDetailViewController::playVoice(const QByteArray &clip)
{
    playVoiceClip(this, m_player, clip);
}

// Ends either stage of the voice clip: a download still under way is dropped, and a player is
// stopped and released. With neither present it does nothing, so it can be called at any time.
void QVSchoolNoticeDetailViewController::stopVoice()
{
    m_voiceRequest.reset();
    if (!m_player)
        return;
    AudioSession::instance().setActive(false);
    m_player->stop();
    m_player.reset();
}

void QVSchoolNoticeDetailViewController::viewDidDisappear(bool animated)
{
    ZRMyViewController::viewDidDisappear(animated);
    // The clip does not go on playing behind the next screen. Nothing of it is kept, so a press
    // after coming back fetches it anew.
    stopVoice();
}
