/*
 * Builds a person's page in code and lets the list's vertical offset drive its look. viewDidLoad()
 * creates the button bar, the embedded feed list and the head block, then initView() fills the
 * head from the chat-user cache and a lookup is sent for the same person. From then on the feed
 * list reports its scrolling through weiBoViewControllerScrollInView(), and applyOffset() turns
 * the offset into the head block's frame, the bar's colours, the back picture and the status bar
 * style. The user id, type and nickname have to be set before the view loads, because
 * viewDidLoad() copies them into the title and the child list.
 */
#include "feed/QVUserWeiboViewController.h"

#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "core/QVsystemAuthTool.h"
#include "core/feed/QVUserWeiboLayout.h"
#include "core/messages/QVChatUserLookup.h"
#include "core/messages/QVChatUserManager.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageEffects.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;

namespace {
constexpr qreal kUserWeiboBlurRadius = 5;
constexpr int kUserWeiboTintAlpha = 38; // black at alpha 0.15
constexpr qreal kUserWeiboButtonWidth = 120;
constexpr qreal kUserWeiboButtonHeight = 34;
} // namespace

QVUserWeiboViewController::QVUserWeiboViewController(QObject *parent) : ZRMyViewController(parent) {}

// Defined here and not in the header, where QVChatUserLookup is only forward-declared: the
// unique_ptr needs the complete type to delete the lookup.
QVUserWeiboViewController::~QVUserWeiboViewController()
{
    // The function is empty when no background load was started, and calling an empty
    // std::function throws. Nothing clears it when the picture arrives, so it also runs after a
    // finished load.
    if (m_cancelBackgroundLoad)
        m_cancelBackgroundLoad();
}

bool QVUserWeiboViewController::isOwnPage() const
{
    return QVUserWeiboLayout::isOwnPage(m_weiboUserId, m_weiboType, QVUserTool::currentUserId(),
                                        QVUserTool::currentUserType());
}

void QVUserWeiboViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(m_userNickName);
    setNaviBarTitleColor(Qt::white);
    naviBar()->setBackgroundColor(Qt::transparent);
    if (View *line = naviBar()->lineView())
        line->setAlpha(0);
    if (Button *back = naviBar()->backButton())
        back->setImage(Image::named(QStringLiteral("app_back")));

    // Frames are computed once from the bounds at load time; later size changes reach the views
    // through their autoresizing masks.
    const QRectF bounds = view()->bounds();
    const QVUserWeiboLayout layout(bounds.width());

    // The chat and call buttons sit under the list; one's own page gives the list the whole height.
    m_buttonBar = new View(QRectF(0, bounds.height() - kButtonBarHeight, bounds.width(), kButtonBarHeight));
    m_buttonBar->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    m_buttonBar->setBackgroundColor(Qt::white);
    // Index 0 puts the bar beneath whatever the view already holds. The content view goes in at 0
    // afterwards and so ends up beneath this bar.
    view()->insertSubviewAtIndex(m_buttonBar, 0);
    // The two buttons leave three equal gaps. With a width of 360 the gap is (360 - 240) / 3 = 40,
    // so chat starts at 40 and call at 2 * 40 + 120 = 200, ending 40 short of the right edge.
    // Vertically, (50 - 34) / 2 leaves 8 points above and below.
    const qreal gap = (bounds.width() - 2 * kUserWeiboButtonWidth) / 3;
    const qreal buttonY = (kButtonBarHeight - kUserWeiboButtonHeight) / 2;
    m_chatButton =
        new Button(QRectF(gap, buttonY, kUserWeiboButtonWidth, kUserWeiboButtonHeight), m_buttonBar);
    m_chatButton->setTitle(QString::fromUtf8(kChatTitle));
    m_chatButton->setTitleColor(Qt::white);
    m_chatButton->setBackgroundColor(QVLook::tintColor());
    m_chatButton->titleLabel()->setFont(Label::systemFont(15));
    m_chatButton->addTarget(
        this, [this] { chatButtonPressed(); }, Control::TouchUpInside);
    m_voiceButton = new Button(
        QRectF(2 * gap + kUserWeiboButtonWidth, buttonY, kUserWeiboButtonWidth, kUserWeiboButtonHeight),
        m_buttonBar);
    m_voiceButton->setTitle(QString::fromUtf8(kCallTitle));
    m_voiceButton->setTitleColor(QVLook::tintColor());
    m_voiceButton->setBackgroundColor(Qt::white);
    m_voiceButton->titleLabel()->setFont(Label::systemFont(15));
    m_voiceButton->addTarget(
        this, [this] { voiceButtonPressed(); }, Control::TouchUpInside);

    m_contentView = new View(QRectF(0, 0, bounds.width(), bounds.height() - kButtonBarHeight));
    m_contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->insertSubviewAtIndex(m_contentView, 0);

    // The child gets its delegate, type and user id before its view is first asked for below, so
    // whatever it builds at that point already works with this person.
    m_weiBoViewController = new QVSchoolWeiBoViewController();
    m_weiBoViewController->setPViewController(this);
    m_weiBoViewController->setDelegate(this);
    m_weiBoViewController->setWeiboType(m_weiboType);
    m_weiBoViewController->setWeiboUserId(m_weiboUserId);
    addChildViewController(m_weiBoViewController);
    View *list = m_weiBoViewController->view();
    list->setFrame(m_contentView->bounds());
    list->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentView->addSubview(list);

    // The posts start under the head block, which lies in the table behind them and scrolls with it.
    auto *placeholder = new View(layout.headRect());
    // The table's header is an empty view of the head's size that only pushes the posts down. The
    // visible block is a separate subview, so applyOffset() can stretch it without changing the
    // header.
    m_weiBoViewController->setTableHeadView(placeholder);
    m_headView = new View(layout.headRect());
    // The background is scaled to fill and may be larger than the block; without clipping it would
    // spill over the posts.
    m_headView->setClipsToBounds(true);
    m_topBgImageView = new ImageView(m_headView->bounds(), m_headView);
    m_topBgImageView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_topBgImageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    // Centred in the part of the head below the navigation bar, not in the whole head. Were the
    // bar 64 and the head 200 points high, the centre would lie at (64 + 200) / 2 = 132 and the
    // picture's top at 100.
    m_headImageButton =
        new Button(QRectF((bounds.width() - kHeadPictureSide) / 2,
                          (QVLook::kNavigationBarHeight + layout.headHeight()) / 2 - kHeadPictureSide / 2,
                          kHeadPictureSide, kHeadPictureSide),
                   m_headView);
    // The flexible top margin keeps the picture's distance from the block's lower edge, so it
    // moves down with that edge when the block is stretched.
    m_headImageButton->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin |
                                           View::FlexibleTopMargin);
    TableView *table = m_weiBoViewController->contentTableView();
    table->addSubview(m_headView);
    table->sendSubviewToBack(m_headView);
    // Sent back last, so the placeholder lies beneath the head block and cannot cover the round
    // picture.
    table->sendSubviewToBack(placeholder);

    initView();
    requestUserInfoWithUserId(m_weiboUserId);
    // Brings the bar, the back picture and the status bar in line with the starting offset,
    // without waiting for the first scroll.
    applyOffset(table->contentOffset().y());
}

void QVUserWeiboViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    setPreferredStatusBarStyle(StatusBarStyle::LightContent);
    // Own page: the content view grows to the screen's height, the list follows through its
    // flexible height, and the button bar is hidden. Nothing here reverses this.
    if (isOwnPage() && m_contentView) {
        const QRectF frame = m_contentView->frame();
        m_contentView->setFrame(
            QRectF(frame.x(), frame.y(), frame.width(), UtilityFunc::mainScreenSize().height()));
        m_buttonBar->setHidden(true);
    }
}

void QVUserWeiboViewController::viewDidAppear(bool animated)
{
    ZRMyViewController::viewDidAppear(animated);
    // Now in the window: the status bar takes the style of the list's offset.
    if (m_weiBoViewController && m_weiBoViewController->contentTableView())
        applyOffset(m_weiBoViewController->contentTableView()->contentOffset().y());
    setNeedsStatusBarAppearanceUpdate();
}

void QVUserWeiboViewController::viewWillDisappear(bool animated)
{
    ZRMyViewController::viewWillDisappear(animated);
    setPreferredStatusBarStyle(StatusBarStyle::Default);
}

void QVUserWeiboViewController::viewDidDisappear(bool animated)
{
    ZRMyViewController::viewDidDisappear(animated);
    // Set a second time because a list still scrolling during the transition calls applyOffset(),
    // which may have put the light style back.
    setPreferredStatusBarStyle(StatusBarStyle::Default);
}

// ----- The head block

void QVUserWeiboViewController::initView()
{
    UIView_QVLayer::layerToaBorderColor185AndCornerRadius(m_voiceButton, 5);
    UIView_QVLayer::layerToCornerRadius(m_chatButton, 5);
    UIView_QVLayer::layerToCircle(m_headImageButton);
    m_headImageButton->setBorderColor(Qt::white);
    m_headImageButton->setBorderWidth(1);

    // A person missing from the cache gives an empty record, hence an empty address, and the
    // method stops at the placeholder pictures.
    const QVariantMap record =
        QVChatUserManager::sharedInstance().chatUserWithloginUser(QVUserWeiboLayout::chatter(m_weiboUserId));
    const QString headUrl =
        record.isEmpty() ? QString() : QVChatUserManager::headImageUrlWithUserInfo(record);
    const QImage placeholder = Image::named(QStringLiteral("user_default"));
    // Until the large picture arrives, or when none does, the default background stands in.
    showBackground(QImage());
    if (headUrl.isEmpty()) {
        m_headImageButton->setImage(placeholder);
        return;
    }
    m_headImageButton->setImageWithUrl(QUrl(headUrl), Button::StateNormal, placeholder);
    const ImageView::UrlLoader loader = ImageView::urlLoader();
    if (!loader)
        return;
    // The picture may arrive after the page is gone, so the callback holds a QPointer and not the
    // bare this. A null image is fine here: showBackground() replaces it with the default.
    const QPointer<QVUserWeiboViewController> self(this);
    m_cancelBackgroundLoad =
        loader(QUrl(QVUserWeiboLayout::largePictureUrl(headUrl)), [self](const QImage &image) {
            if (self)
                self->showBackground(image);
        });
}

void QVUserWeiboViewController::showBackground(const QImage &picture)
{
    const QImage source = picture.isNull() ? Image::named(QStringLiteral("defaultHeadBg")) : picture;
    m_topBgImageView->setImage(
        ImageEffects::applyBlur(source, kUserWeiboBlurRadius, QColor(0, 0, 0, kUserWeiboTintAlpha), 1.0));
}

void QVUserWeiboViewController::requestUserInfoWithUserId(const QVariant &userId)
{
    // Made on first use and kept as a member, so the lookup lives as long as the page and not just
    // for this call.
    if (!m_lookup)
        m_lookup = std::make_unique<QVChatUserLookup>();
    // The answer waits in the cache for the next visit and the chat screens; the page stays as it is.
    m_lookup->requestUserInfoWithUserId(QVUserWeiboLayout::chatter(userId), {});
}

// ----- Buttons

void QVUserWeiboViewController::chatButtonPressed()
{
    ZRMyViewController *chat = QVScreenRegistry::createByClassName(
        QStringLiteral("ChatViewController"),
        {{QStringLiteral("chatter"), QVUserWeiboLayout::chatter(m_weiboUserId)},
         {QStringLiteral("isGroup"), false}});
    if (!chat)
        return;
    chat->setTitle(m_userNickName);
    tabPushViewController(chat);
}

void QVUserWeiboViewController::voiceButtonPressed()
{
    // A true answer ends the tap before anything is posted, so no call is requested without the
    // microphone.
    if (QVsystemAuthTool::systemMicrophoneNotAuth())
        return;
    // The page only announces the wish to call; placing the call is left to whoever observes this
    // notification.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kCallOutWithChatterNotification),
        QVUserWeiboLayout::callObject(m_weiboUserId));
}

// ----- Scrolling

void QVUserWeiboViewController::weiBoViewControllerScrollInView(QVSchoolWeiBoViewController *,
                                                                ScrollView *scrollView)
{
    applyOffset(scrollView->contentOffset().y());
}

void QVUserWeiboViewController::applyOffset(qreal y)
{
    // The child has its delegate before the head block exists, so a scroll report during
    // viewDidLoad() can get here too early.
    if (!m_headView || !naviBar())
        return;
    const QVUserWeiboLayout layout(view()->bounds().width());
    const QRectF frame = layout.headFrame(y);
    // Only the vertical position and the height come from the layout; x and width stay as they
    // are.
    const QRectF kept = m_headView->frame();
    m_headView->setFrame(QRectF(kept.x(), frame.y(), kept.width(), frame.height()));
    // Rows the table has just placed go to the back; the block stays behind them.
    m_headView->lower();

    // Title, bar and separator line are all computed from the same offset, so they fade together.
    naviBar()->setTitleColor(layout.titleColor(y));
    naviBar()->setBackgroundColor(layout.barColor(y));
    if (View *line = naviBar()->lineView())
        line->setAlpha(layout.barFade(y));

    const bool dark = layout.darkStatusBar(y);
    setPreferredStatusBarStyle(dark ? StatusBarStyle::Default : StatusBarStyle::LightContent);
    if (Button *back = naviBar()->backButton())
        back->setImage(Image::named(layout.backImageName(y)));
}
