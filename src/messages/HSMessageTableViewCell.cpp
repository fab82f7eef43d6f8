/*
 * Draws one chat message in a reusable row and carries out its long-press actions. The constructor
 * builds the subviews once; both public setters go through fill, which clears what the last
 * message left, then sets the content, bubble and frames from the sizes HSMessageCellModel
 * reports. A picture arrives later through a cancellable loader, and m_pictureLoaded decides
 * whether it can be copied, forwarded or saved. The menu is built anew at each long press from the
 * state fill stored, so its actions concern the message now in the row.
 */
#include "messages/HSMessageTableViewCell.h"

#include <QBuffer>
#include <QDate>
#include <QUrl>

#include "core/QVConfigrationTool.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "messages/HSMessageCellDelegate.h"
#include "platform/foundation/Clock.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using namespace platform::ui;
using platform::media::AudioSession;

namespace {
const char *const kHSCellAvatarPlaceholder = "class_contact_default_big";
const char *const kHSCellPicturePlaceholder = "MaternalViriv_default";

// Gives play_left1 to play_left3 for an own message and play_right1 to play_right3 for another's,
// in the order they are animated.
QList<QImage> hsCellVoiceFrames(bool own)
{
    QList<QImage> frames;
    for (int i = 1; i <= 3; ++i)
        frames << Image::named(QStringLiteral("%1%2")
                                   .arg(own ? QStringLiteral("play_left") : QStringLiteral("play_right"))
                                   .arg(i));
    return frames;
}
} // namespace

HSMessageTableViewCell::HSMessageTableViewCell(QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);

    m_timeLabel = new Label(QRectF(0, 5, 100, 20));
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(Qt::white);
    m_timeLabel->setTextAlignment(Qt::AlignCenter);
    m_timeLabel->setBackgroundColor(QColor(200, 200, 200));
    m_timeLabel->setCornerRadius(2);
    m_timeLabel->setClipsToBounds(true);
    contentView()->addSubview(m_timeLabel);

    m_userImageView = new Button(QRectF(0, 0, kAvatarSide, kAvatarSide));
    m_userImageView->setCornerRadius(5);
    m_userImageView->setClipsToBounds(true);
    m_userImageView->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFill);
    m_userImageView->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Fill);
    m_userImageView->setContentVerticalAlignment(Control::ContentVerticalAlignment::Fill);
    contentView()->addSubview(m_userImageView);

    m_userNameLabel = new Label(QRectF(65, 0, 200, 16));
    m_userNameLabel->setFont(QVLook::captionFont());
    m_userNameLabel->setTextColor(QVLook::mutedColor());
    contentView()->addSubview(m_userNameLabel);

    // The empty frame is provisional: fill sets the real one once the message's content has been
    // measured.
    m_contentButton = new Button(QRectF());
    m_contentButton->titleLabel()->setFont(QVLook::textFont());
    m_contentButton->titleLabel()->setNumberOfLines(0);
    m_contentButton->setTitleColor(QVLook::titleTextColor());
    m_contentButton->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    contentView()->addSubview(m_contentButton);
    auto *press = new LongPressGestureRecognizer(m_contentButton);
    // Only Began opens the menu; reacting to the recognizer's later states as well would open it
    // again during the same press.
    press->addTarget(this, [this](LongPressGestureRecognizer *recognizer) {
        if (recognizer->state() == GestureRecognizer::State::Began)
            handleLongPress();
    });
    addGestureRecognizer(m_contentButton, press);

    m_voiceLengthLabel = new Label(QRectF(0, 0, 24, 20));
    m_voiceLengthLabel->setFont(QVLook::captionFont());
    m_voiceLengthLabel->setTextColor(QVLook::mutedColor());
    contentView()->addSubview(m_voiceLengthLabel);
    // The menu controller is shared by all rows, so a menu still open when a row is created is
    // closed here.
    hiddenMenu();
}

// Cancels a picture still on its way, since the row that would show it is going.
HSMessageTableViewCell::~HSMessageTableViewCell()
{
    if (m_cancelPicture)
        m_cancelPicture();
}

void HSMessageTableViewCell::setCellViewWithInfo(const QVariantMap &info, const QVariantMap *previous,
                                                 int index)
{
    fill(info, previous, index, false);
}

void HSMessageTableViewCell::setCellViewWithPrivteInfo(const QVariantMap &info, const QVariantMap *previous,
                                                       int index)
{
    fill(info, previous, index, true);
}

void HSMessageTableViewCell::addTarget(QObject *owner, std::function<void(Button *)> action)
{
    // The owner's earlier tap action is removed first, so a reused row that is set up again does
    // not run two actions on one tap. The action receives the button, whose tag is the row index
    // that fill stored.
    m_contentButton->removeTarget(owner, Control::TouchUpInside);
    Button *button = m_contentButton;
    m_contentButton->addTarget(
        owner, [button, action] { action(button); }, Control::TouchUpInside);
}

// The reset comes first, because a reused row may go from any kind of message to any other. The
// privateConversation flag affects only the picture's address; the time key is taken from the
// record itself.
void HSMessageTableViewCell::fill(const QVariantMap &info, const QVariantMap *previous, int index,
                                  bool privateConversation)
{
    const qreal width = Window::keyScreenSize().width();
    m_userInfo = info;
    m_own =
        HSMessageCellModel::isOwnMessage(info, QVUserTool::currentUserType(), QVUserTool::currentUserId());
    const qint64 kind = VariantValue::integerValue(info.value(QStringLiteral("type")));

    m_voiceLengthLabel->setHidden(true);
    m_contentButton->setTag(index);
    m_contentButton->setTitle(QString());
    m_contentButton->setImage(QImage());
    m_contentButton->imageView()->stopAnimating();
    m_contentButton->imageView()->setAnimationImages({});
    // The row may still be waiting for the previous message's picture. Cancelling the load and
    // clearing the loaded flag, image and address together keeps that picture out of the new
    // message and its menu.
    if (m_cancelPicture)
        m_cancelPicture();
    m_cancelPicture = nullptr;
    m_pictureLoaded = false;
    m_picture = QImage();
    m_pictureUrl.clear();
    // Voice rows change the alignment and the insets, so both are put back here before the kind is
    // looked at.
    m_contentButton->setTitleEdgeInsets(EdgeInsets{0, 0, 0, 0});
    m_contentButton->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Center);
    // The text's box plus 5.5 points above and below: the bubble is 11 points taller than its text.
    m_contentButton->setContentEdgeInsets(m_own ? EdgeInsets{5.5, 12, 5.5, 18}
                                                : EdgeInsets{5.5, 18, 5.5, 12});

    // y runs down the row as the parts are placed: a time row moves everything below it by 20
    // points.
    qreal y = 0;
    if (HSMessageCellModel::hasTimeRow(info, previous)) {
        const double time = VariantValue::doubleValue(info.value(HSMessageCellModel::timeKey(info)));
        m_timeLabel->setHidden(false);
        m_timeLabel->setText(HSMessageCellModel::timeText(time, platform::Clock::now().date()));
        // Five points of grey on each side of the text: on a 320-point screen a text 60 wide gives
        // a label of 70 at x = 125.
        const qreal labelWidth = m_timeLabel->sizeThatFits(QSizeF(width, 20)).width() + 10;
        m_timeLabel->setFrame(QRectF((width - labelWidth) / 2, 5, labelWidth, 20));
        y = 20;
    } else {
        m_timeLabel->setHidden(true);
        y = 0;
    }

    // Measured with the same font the bubble's title uses. If the two differed, the text would no
    // longer fit the bubble made for it.
    const QSizeF content =
        HSMessageCellModel::contentSize(info, width, QVLook::textFont(), QVTextMeasurer::current());
    const QString schoolRoot = QVConfigrationTool::schoolRoot();
    // A kind other than these three leaves the bubble without title or image, as the reset above
    // left it.
    if (kind == HSMessageCellModel::Text) {
        m_contentButton->setTitle(VariantValue::textValue(info.value(QStringLiteral("description"))));
    } else if (kind == HSMessageCellModel::Picture) {
        loadPicture(HSMessageCellModel::pictureUrl(schoolRoot, QVUserTool::currentSchoolId(),
                                                   privateConversation, info.value(QStringLiteral("id"))));
    } else if (kind == HSMessageCellModel::Voice) {
        // The voice symbol sits 15 points from the bubble's edge on the avatar's side: right for
        // own messages, left for others'.
        m_contentButton->setContentEdgeInsets(m_own ? EdgeInsets{0, 0, 0, 15} : EdgeInsets{0, 15, 0, 0});
        m_contentButton->setImage(
            Image::named(m_own ? QStringLiteral("speek_left") : QStringLiteral("speek_right")));
        m_contentButton->setContentHorizontalAlignment(m_own ? Control::ContentHorizontalAlignment::Right
                                                             : Control::ContentHorizontalAlignment::Left);
        // The frames are only made ready here; filling the row does not start the animation.
        m_contentButton->imageView()->setAnimationImages(hsCellVoiceFrames(m_own));
        m_contentButton->imageView()->setAnimationDuration(1.0);
        m_voiceLengthLabel->setHidden(false);
        m_voiceLengthLabel->setText(
            QStringLiteral("%1 ''").arg(VariantValue::textValue(info.value(QStringLiteral("voiceLength")))));
    }

    y += 15;
    // The extra 30 and 11 points match the text insets, 12 + 18 across and 5.5 + 5.5 down, so a
    // text of 100 × 20 gets a bubble of 130 × 31 and keeps its full measured box.
    const qreal bubbleWidth = content.width() + 30;
    const qreal bubbleHeight = content.height() + 11;
    QRectF bubble;
    if (m_own) {
        m_userNameLabel->setHidden(true);
        m_userImageView->setFrame(QRectF(width - kAvatarSide - 13, y, kAvatarSide, kAvatarSide));
        m_contentButton->setBackgroundImage(
            Image::stretchable(Image::named(QStringLiteral("message_gray_bg.png")), 6, 22));
        // The bubble's right edge always lies 60 points from the screen's edge, and it grows to
        // the left. With a width of 320 and content of 100, it runs from x = 130 to 260, and the
        // avatar starts at 267.
        bubble = QRectF(width - 60 - content.width() - 30, y, bubbleWidth, bubbleHeight);
        // Only x counts here, 6 points outside the bubble; the y of 0 is replaced below, once the
        // bubble's height and final y are both in use.
        m_voiceLengthLabel->setFrame(QRectF(bubble.x() - 24 - 6, 0, 24, 20));
    } else {
        m_userNameLabel->setHidden(false);
        m_userNameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("userName"))));
        m_userNameLabel->setFrame(QRectF(65, y, width - 65 - 60, 16));
        // The name takes 16 points and a gap of 5, so another's bubble starts lower than an own
        // one. Under a time row the name is at y = 35, the bubble at 56 and the avatar at 51.
        y += 16 + 5;
        m_userImageView->setFrame(QRectF(13, y - 5, kAvatarSide, kAvatarSide));
        m_contentButton->setBackgroundImage(
            Image::stretchable(Image::named(QStringLiteral("message_blue_bg.png")), 11, 22));
        // The mirror of the own side: the avatar ends at x = 53, which leaves the same 7 points
        // before the bubble.
        bubble = QRectF(60, y, bubbleWidth, bubbleHeight);
        m_voiceLengthLabel->setFrame(QRectF(bubble.right() + 6, 0, 24, 20));
    }
    m_contentButton->setFrame(bubble);
    // Centres the 20-point label on the bubble, then lifts it by 2: with y = 15 and a bubble 31
    // high, it lands at 18.5.
    m_voiceLengthLabel->setFrame(QRectF(m_voiceLengthLabel->frame().x(), y - 2 + (bubbleHeight - 20) / 2,
                                        m_voiceLengthLabel->frame().width(), 20));
    m_userImageView->setImageWithUrl(
        QUrl(HSMessageCellModel::avatarUrl(schoolRoot, QVUserTool::currentSchoolId(), info)),
        Control::StateNormal, Image::named(QString::fromLatin1(kHSCellAvatarPlaceholder)));
}

void HSMessageTableViewCell::loadPicture(const QString &url)
{
    // The address is remembered before the load starts, because the callback compares it with its
    // own to tell whether the row still shows that message.
    m_pictureUrl = url;
    m_contentButton->setImage(Image::named(QString::fromLatin1(kHSCellPicturePlaceholder)));
    // Without an installed loader the placeholder stays and m_pictureLoaded remains false.
    const ImageView::UrlLoader loader = ImageView::urlLoader();
    if (!loader)
        return;
    QPointer<HSMessageTableViewCell> self(this);
    m_cancelPicture = loader(QUrl(url), [self, url](const QImage &image) {
        // The answer is dropped if the row is gone, if it has since been filled with another
        // picture, or if the load gave no image. In the last case the placeholder stays.
        if (!self || self->m_pictureUrl != url || image.isNull())
            return;
        // The load is over, so there is nothing left for fill or the destructor to cancel.
        self->m_cancelPicture = nullptr;
        self->m_picture = image;
        self->m_pictureLoaded = true;
        self->m_contentButton->setImage(image);
    });
}

void HSMessageTableViewCell::handleLongPress()
{
    const QList<MenuController::MenuItem> items = getMenuItems();
    if (items.isEmpty())
        return;
    m_contentButton->setFocus();
    MenuController &menu = MenuController::sharedMenuController();
    menu.setMenuItems(items);
    // The bubble's frame is in the content view's coordinates, so that view has to be passed along
    // with it.
    menu.setTargetRect(m_contentButton->frame(), contentView());
    menu.setMenuVisible(true, true);
}

// The category is read when the menu is built, so the title of the Sound item follows the latest
// switch made by voiceClick.
QList<MenuController::MenuItem> HSMessageTableViewCell::getMenuItems() const
{
    const int kind = int(VariantValue::integerValue(m_userInfo.value(QStringLiteral("type"))));
    const bool loudspeaker = AudioSession::instance().category() == AudioSession::Category::Playback;
    // The actions change the row although this method is const, hence the cast. The QPointer turns
    // an action into a no-op if the row is deleted while the menu is still open.
    QPointer<HSMessageTableViewCell> self(const_cast<HSMessageTableViewCell *>(this));
    QList<MenuController::MenuItem> items;
    for (HSMessageCellModel::MenuItem item : HSMessageCellModel::menuItems(kind, m_pictureLoaded)) {
        std::function<void()> action;
        switch (item) {
        case HSMessageCellModel::MenuItem::Copy:
            action = [self] {
                if (self)
                    self->pasteButtonClick();
            };
            break;
        case HSMessageCellModel::MenuItem::Forward:
            action = [self] {
                if (self)
                    self->sendToOtherClick();
            };
            break;
        case HSMessageCellModel::MenuItem::SavePicture:
            action = [self] {
                if (self)
                    self->saveImgClick();
            };
            break;
        case HSMessageCellModel::MenuItem::Sound:
            action = [self] {
                if (self)
                    self->voiceClick();
            };
            break;
        }
        items.append({HSMessageCellModel::menuTitle(item, loudspeaker), action});
    }
    return items;
}

// Voice messages and pictures that have not arrived leave the pasteboard as it was.
void HSMessageTableViewCell::pasteButtonClick()
{
    const qint64 kind = VariantValue::integerValue(m_userInfo.value(QStringLiteral("type")));
    if (kind == HSMessageCellModel::Text)
        Pasteboard::general().setString(
            VariantValue::textValue(m_userInfo.value(QStringLiteral("description"))));
    else if (kind == HSMessageCellModel::Picture && m_pictureLoaded)
        Pasteboard::general().setImage(m_picture);
}

// A picture goes out as JPEG bytes and a text as the bubble's title. Nothing is sent without a
// delegate, for an empty text or before the picture has loaded.
void HSMessageTableViewCell::sendToOtherClick()
{
    if (!m_delegate)
        return;
    const qint64 kind = VariantValue::integerValue(m_userInfo.value(QStringLiteral("type")));
    if (kind == HSMessageCellModel::Picture && m_pictureLoaded)
        m_delegate->sendMessageToOtherUserWithData(jpegData(m_picture), HSMessageCellModel::Picture);
    else if (kind == HSMessageCellModel::Text && !m_contentButton->title(Control::StateNormal).isEmpty())
        m_delegate->sendMessageToOtherUserWithData(m_contentButton->title(Control::StateNormal),
                                                   HSMessageCellModel::Text);
}

void HSMessageTableViewCell::saveImgClick()
{
    if (m_delegate && m_pictureLoaded)
        m_delegate->saveMessagePicture(m_picture);
}

// Switches between two states: Playback becomes PlayAndRecord on the earpiece, and any other
// category becomes Playback. The setting belongs to the shared audio session, so it applies beyond
// this row.
void HSMessageTableViewCell::voiceClick()
{
    AudioSession &session = AudioSession::instance();
    if (session.category() == AudioSession::Category::Playback) {
        session.setCategory(AudioSession::Category::PlayAndRecord);
        session.setRoute(AudioSession::Route::Earpiece);
    } else {
        session.setCategory(AudioSession::Category::Playback);
    }
}

void HSMessageTableViewCell::hiddenMenu()
{
    MenuController &menu = MenuController::sharedMenuController();
    if (menu.isMenuVisible())
        menu.setMenuVisible(false, true);
}

// JPEG has no transparency, so the image is first brought to a format without alpha, then written
// at quality 50. A null image gives an empty array.
QByteArray HSMessageTableViewCell::jpegData(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 50);
    return bytes;
}
