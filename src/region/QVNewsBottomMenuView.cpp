/*
 * Builds the menu in two steps: the constructor makes the empty scroll area and "取消", then one of
 * the init methods picks an item set and layoutWithImages() turns it into buttons and captions. A
 * button's position in its set is its tag and the index the delegate receives. Showing and closing
 * are left to QVBottomPopView.
 */
#include "region/QVNewsBottomMenuView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "region/QVNewsBottomMenuViewDelegate.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVBottomPopView.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
// The order is a contract with the delegates: an item's position is the index they are sent. These
// three stay 0 to 2 in every set here, and an added fourth item is index 3. The titles below must
// keep the same order.
const QStringList kShareImages{QStringLiteral("wechat_friend"), QStringLiteral("wechat_circle"),
                               QStringLiteral("share_sina")};
const QStringList kShareTitles{QStringLiteral("发送给朋友"), QStringLiteral("发送到朋友圈"),
                               QStringLiteral("发送到微博")};
} // namespace

QVNewsBottomMenuView *QVNewsBottomMenuView::create()
{
    return new QVNewsBottomMenuView(QRectF(0, 0, UtilityFunc::mainScreenSize().width(), kHeight));
}

QVNewsBottomMenuView::QVNewsBottomMenuView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(QColor(248, 248, 248));
    m_contentScrollView = new ScrollView(QRectF(0, 0, frame.width(), kScrollHeight));
    m_contentScrollView->setAutoresizingMask(View::FlexibleWidth);
    addSubview(m_contentScrollView);

    m_cancelButton = new Button(QRectF(0, kScrollHeight, frame.width(), kCancelHeight));
    m_cancelButton->setAutoresizingMask(View::FlexibleWidth);
    m_cancelButton->setBackgroundColor(Qt::white);
    m_cancelButton->setTitle(QStringLiteral("取消"));
    m_cancelButton->setTitleColor(QVLook::titleTextColor());
    m_cancelButton->titleLabel()->setFont(Label::systemFont(16));
    m_cancelButton->addTarget(
        this, [this] { cancelButtonPressed(); }, Control::TouchUpInside);
    addSubview(m_cancelButton);
}

QVNewsBottomMenuView::~QVNewsBottomMenuView() = default;

void QVNewsBottomMenuView::setDelegate(QVNewsBottomMenuViewDelegate *delegate, QObject *owner)
{
    m_delegate = delegate;
    m_delegateOwner = owner;
}

void QVNewsBottomMenuView::initBaseView()
{
    layoutWithImages(kShareImages + QStringList{QStringLiteral("news_store")},
                     kShareTitles + QStringList{QStringLiteral("收藏")});
}

void QVNewsBottomMenuView::initBaseViewWithoutStore()
{
    layoutWithImages(kShareImages, kShareTitles);
}

void QVNewsBottomMenuView::initActivityShareView()
{
    layoutWithImages(kShareImages + QStringList{QStringLiteral("share_browser")},
                     kShareTitles + QStringList{QStringLiteral("在浏览器中打开")});
}

void QVNewsBottomMenuView::layoutWithImages(const QStringList &images, const QStringList &titles)
{
    // deleteLater keeps the old views alive until control is back in the event loop, so a set can
    // be replaced from within a button's own handler. The lists are cleared at once, so no pointer
    // to a dying view stays in them.
    for (View *old : m_toolButtons)
        old->deleteLater();
    for (View *old : m_captions)
        old->deleteLater();
    m_toolButtons.clear();
    m_captions.clear();
    // The titles set the count; a missing image gives an empty name, not an out-of-range read.
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new Button(Button::Type::System);
        // A column is (375 - 10) / 5 = 73 wide and an icon 63, so half a margin centres the icon.
        // Item 1 has its button at x = 10 + 73 + 5 = 88 and y = 20, and its caption at x = 83 and
        // y = 20 + 63 = 83.
        button->setFrame(QRectF(kMargin + kColumnWidth * i + kMargin / 2, 2 * kMargin, kIconSize, kIconSize));
        button->setTag(i);
        button->setImage(Image::named(images.value(i)));
        button->addTarget(
            this, [this](Button *sender) { toolButtonPressed(sender); }, Control::TouchUpInside);
        m_contentScrollView->addSubview(button);
        m_toolButtons << button;

        auto *caption = new Label(
            QRectF(kMargin + kColumnWidth * i, 2 * kMargin + kIconSize, kColumnWidth, kCaptionHeight));
        caption->setBackgroundColor(Qt::transparent);
        caption->setFont(Label::systemFont(11));
        caption->setMinimumScaleFactor(0.8);
        caption->setAdjustsFontSizeToFitWidth(true);
        caption->setTextAlignment(Qt::AlignCenter);
        caption->setTextColor(Qt::black);
        caption->setText(titles.at(i));
        m_contentScrollView->addSubview(caption);
        m_captions << caption;
    }
}

QStringList QVNewsBottomMenuView::titles() const
{
    QStringList list;
    for (Label *caption : m_captions)
        list << caption->text();
    return list;
}

void QVNewsBottomMenuView::showWithContentView(View *contentView)
{
    QVBottomPopView::showWithContentView(contentView);
}

void QVNewsBottomMenuView::toolButtonPressed(Button *button)
{
    // Without a delegate, or with its owner gone, only the call is skipped; the menu still closes.
    if (m_delegate && m_delegateOwner)
        m_delegate->newsBottomMenuViewClickedAtIndex(this, button->tag());
    QVBottomPopView::dismiss();
}

void QVNewsBottomMenuView::cancelButtonPressed()
{
    QVBottomPopView::dismiss();
}
