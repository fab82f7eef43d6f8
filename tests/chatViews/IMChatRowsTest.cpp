// The chat rows and bubbles as widgets: what each shows for its model, and the router events their
// taps raise, caught by a receiving view above them.
#include <memory>

#include <QCoreApplication>
#include <QFontMetricsF>

#include <gtest/gtest.h>

#include "ChatRowModels.h"
#include "ChatRowsTestSupport.h"
#include "chatViews/IMChatAudioBubbleView.h"
#include "chatViews/IMChatImageBubbleView.h"
#include "chatViews/IMChatLocationBubbleView.h"
#include "chatViews/IMChatRowLayout.h"
#include "chatViews/IMChatTextBubbleView.h"
#include "chatViews/IMChatTimeCell.h"
#include "chatViews/IMChatVideoBubbleView.h"
#include "chatViews/IMChatViewCell.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "widgets/QVAppImages.h"
#include "widgets/QVLook.h"

// The app's images live in the static app library and need registering once.
static void imChatRowsInitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using chatrows::ReceivingView;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::ui::Image;
namespace Events = IMChatRouterEvents;

class ChatRowsFixture : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        imChatRowsInitResources();
        QVAppImages::install();
        receiver = std::make_unique<ReceivingView>(QRectF(0, 0, 375, 600));
    }
    void TearDown() override
    {
        receiver.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppHomeFixture::TearDown();
    }

    // A bubble of the model's kind inside the receiving view, sized as the row sizes it.
    template <typename Bubble> Bubble *bubbleFor(const MessageModel &model)
    {
        auto *bubble = new Bubble;
        receiver->addSubview(bubble);
        bubble->setModel(model);
        bubble->sizeToFit();
        bubble->setFrame(QRectF(QPointF(20, 20), bubble->frame().size()));
        bubble->layoutIfNeeded();
        return bubble;
    }

    IMChatViewCell *rowFor(const MessageModel &model)
    {
        auto *cell = new IMChatViewCell(model, IMChatViewCell::cellIdentifierForMessageModel(model));
        receiver->addSubview(cell);
        cell->setFrame(QRectF(0, 0, 375, IMChatViewCell::tableViewHeightForRowWithObject(model)));
        cell->setMessageModel(model);
        cell->layoutIfNeeded();
        return cell;
    }

    std::unique_ptr<ReceivingView> receiver;
};

// An event travels up from the sender's parent and stops at the first responder that takes it:
// responders that pass it on see it first, the view controller of a view comes right after the view,
// and nothing above the taker hears it; the sender itself is not asked. Would catch an event that
// stops at the first responder even when it passes, skips the controllers, or keeps going after
// being taken.
TEST_F(ChatRowsFixture, RouterEventsTravelUpToTheFirstTaker)
{
    auto *passing = new ReceivingView(QRectF(0, 0, 300, 300), false);
    receiver->addSubview(passing);
    struct TakingScreen : platform::ui::ViewController, UIResponder_Router::Responder
    {
        QStringList names;
        bool routerEventWithName(const QString &name, const QVariantMap &) override
        {
            names << name;
            return true;
        }
    };
    auto *taking = new TakingScreen;
    taking->setParent(receiver.get());
    passing->addSubview(taking->view());
    auto *plain = new platform::ui::View(QRectF(0, 0, 10, 10));
    taking->view()->addSubview(plain);
    auto *sender = new ReceivingView(QRectF(0, 0, 5, 5));
    plain->addSubview(sender);

    UIResponder_Router::routerEventWithName(sender, QStringLiteral("probe"), {{"k", 1}});
    EXPECT_TRUE(sender->events.isEmpty());
    EXPECT_EQ(taking->names, QStringList{QStringLiteral("probe")});
    EXPECT_TRUE(passing->events.isEmpty());
    EXPECT_TRUE(receiver->events.isEmpty());

    // Without the taking screen the event passes the passing view and reaches the top receiver.
    UIResponder_Router::routerEventWithName(passing, QStringLiteral("up"), {});
    ASSERT_EQ(receiver->events.size(), 1);
    EXPECT_EQ(receiver->events.first().name, QStringLiteral("up"));
    UIResponder_Router::routerEventWithName(plain, QStringLiteral("both"), {{"k", 2}});
    EXPECT_EQ(taking->names.last(), QStringLiteral("both"));
    EXPECT_TRUE(passing->events.isEmpty());
}

struct VoiceCase
{
    const char *label;
    bool isSender;
    bool isPlayed;
    bool dotShows;
    const char *restingImage;
};

void PrintTo(const VoiceCase &c, std::ostream *os)
{
    *os << c.label;
}

class VoiceBubbleTest : public ChatRowsFixture, public ::testing::WithParamInterface<VoiceCase>
{
};

// The red dot marks a received clip not yet played, never an own one; a playing model animates
// through its side's four frames at once and rests on the side's full speaker when it stops; the
// bubble keeps 76 x 36 and a tap raises the voice event with the model. Would catch the dot on own
// clips or after playing, the sender's frames on a received clip, or an animation left running.
TEST_P(VoiceBubbleTest, DotAnimationAndTap)
{
    const VoiceCase &c = GetParam();
    MessageModel model = chatrows::voice(60, c.isSender);
    model.isPlayed = c.isPlayed;
    model.isPlaying = true;
    auto *bubble = bubbleFor<IMChatAudioBubbleView>(model);
    EXPECT_EQ(bubble->frame().size(), QSizeF(76, 36));
    EXPECT_EQ(bubble->isReadView()->isHidden(), !c.dotShows);
    EXPECT_EQ(bubble->timeLabel()->text(), QStringLiteral("60''"));

    platform::ui::ImageView *speaker = bubble->animationImageView();
    const QList<QImage> frames =
        c.isSender ? bubble->senderAnimationImages() : bubble->recevierAnimationImages();
    ASSERT_EQ(frames.size(), 4);
    for (const QImage &frame : frames)
        EXPECT_FALSE(frame.isNull());
    EXPECT_TRUE(speaker->isAnimating());
    EXPECT_EQ(speaker->animationImages(), frames);
    advance(500);
    EXPECT_EQ(speaker->displayedImage(), frames.at(2));

    model.isPlaying = false;
    bubble->setModel(model);
    EXPECT_FALSE(speaker->isAnimating());
    EXPECT_EQ(speaker->displayedImage(), Image::named(QLatin1String(c.restingImage)));

    bubble->bubbleViewPressed(QPointF(30, 18));
    ASSERT_EQ(receiver->events.size(), 1);
    EXPECT_EQ(receiver->events.first().name, QLatin1String(Events::kRouterEventAudioBubbleTapEventName));
    EXPECT_EQ(receiver->events.first().model().messageId(), model.messageId());
}

INSTANTIATE_TEST_SUITE_P(
    Sides, VoiceBubbleTest,
    ::testing::Values(VoiceCase{"ownUnplayed", true, false, false, "chat_sender_audio_playing_full"},
                      VoiceCase{"receivedUnplayed", false, false, true, "chat_receiver_audio_playing_full"},
                      VoiceCase{"receivedPlayed", false, true, false, "chat_receiver_audio_playing_full"}),
    [](const ::testing::TestParamInfo<VoiceCase> &info) { return std::string(info.param.label); });

// A reused voice row given a clip without a length shows no length, not the previous clip's "7''".
// Would catch the label left as it was when the duration is 0.
TEST_F(ChatRowsFixture, VoiceWithoutLengthClearsTheReusedRowsText)
{
    auto *bubble = bubbleFor<IMChatAudioBubbleView>(chatrows::voice(7, false));
    EXPECT_EQ(bubble->timeLabel()->text(), QStringLiteral("7''"));
    bubble->setModel(chatrows::voice(0, false));
    EXPECT_EQ(bubble->timeLabel()->text(), QString());
}

struct TextTapCase
{
    const char *label;
    bool isSender;
    int characterBefore; // the tap lands in the middle of the character after this many
    int line;
    bool raises;
};

void PrintTo(const TextTapCase &c, std::ostream *os)
{
    *os << c.label;
}

class TextBubbleTapTest : public ChatRowsFixture, public ::testing::WithParamInterface<TextTapCase>
{
};

const QString kLinkText = QStringLiteral("http://a.cn 看通知");

// A tap on a link's first or last character raises the link event with its address; the character
// after the link, a point right of the text's end and a point below it raise nothing. The text starts
// 13 points into a received bubble and 8 into an own one. Would catch the tap measured from the
// bubble's edge rather than the label's, a link range one character too long, or a miss that still
// reaches the screen.
TEST_P(TextBubbleTapTest, OnlyLinksRaiseAnEvent)
{
    const TextTapCase &c = GetParam();
    auto *bubble = bubbleFor<IMChatTextBubbleView>(chatrows::text(kLinkText, c.isSender));
    const QRectF label = bubble->textLabel()->frame();
    EXPECT_EQ(label.left(), c.isSender ? 8 : 13);
    EXPECT_EQ(label.top(), 8);

    const QFontMetricsF metrics(IMChatTextBubbleView::textLabelFont());
    const qreal x = c.characterBefore < 0
                        ? metrics.horizontalAdvance(kLinkText) + 2
                        : metrics.horizontalAdvance(kLinkText.left(c.characterBefore)) +
                              metrics.horizontalAdvance(kLinkText.at(c.characterBefore)) / 2;
    const qreal y = (c.line + 0.5) * metrics.lineSpacing();
    bubble->bubbleViewPressed(label.topLeft() + QPointF(x, y));
    if (!c.raises) {
        EXPECT_TRUE(receiver->events.isEmpty());
        return;
    }
    ASSERT_EQ(receiver->events.size(), 1);
    EXPECT_EQ(receiver->events.first().name, QLatin1String(Events::kRouterEventTextURLTapEventName));
    EXPECT_EQ(receiver->events.first().userInfo.value(QLatin1String(Events::kUrlKey)).toUrl(),
              QUrl(QStringLiteral("http://a.cn")));
    EXPECT_EQ(receiver->events.first().model().content, kLinkText);
}

INSTANTIATE_TEST_SUITE_P(Points, TextBubbleTapTest,
                         ::testing::Values(TextTapCase{"firstCharacterReceived", false, 0, 0, true},
                                           TextTapCase{"lastCharacterOwn", true, 10, 0, true},
                                           TextTapCase{"characterAfterLink", false, 11, 0, false},
                                           TextTapCase{"rightOfTheEnd", true, -1, 0, false},
                                           TextTapCase{"belowTheText", false, 0, 1, false}),
                         [](const ::testing::TestParamInfo<TextTapCase> &info) {
                             return std::string(info.param.label);
                         });

// Links take the look's link colour and are underlined, the rest of the text keeps the label's colour; a
// text without links has no coloured range. Would catch ranges coloured from a previous model's links.
TEST_F(ChatRowsFixture, LinksAreDrawnBlueAndUnderlined)
{
    auto *bubble =
        bubbleFor<IMChatTextBubbleView>(chatrows::text(QStringLiteral("见 www.a.cn 和 http://b.cn"), false));
    const QList<QTextLayout::FormatRange> formats = bubble->textLabel()->formats();
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0].start, 2);
    EXPECT_EQ(formats[0].length, 8);
    EXPECT_EQ(formats[1].start, 13);
    for (const QTextLayout::FormatRange &range : formats) {
        EXPECT_EQ(range.format.foreground().color(), QVLook::linkColor());
        EXPECT_TRUE(range.format.fontUnderline());
    }
    bubble->setModel(chatrows::text(QStringLiteral("没有链接的消息"), false));
    EXPECT_TRUE(bubble->textLabel()->formats().isEmpty());
    bubble->bubbleViewPressed(QPointF(20, 16));
    EXPECT_TRUE(receiver->events.isEmpty());
}

struct PictureCase
{
    const char *label;
    bool isSender;
    bool hasImage;
    bool hasThumbnail;
    const char *shows; // "image", "thumbnail" or "placeholder"
};

void PrintTo(const PictureCase &c, std::ostream *os)
{
    *os << c.label;
}

class PictureBubbleTest : public ChatRowsFixture, public ::testing::WithParamInterface<PictureCase>
{
};

QImage filled(const QColor &color)
{
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// An own picture shows its image even with a thumbnail, a received one its thumbnail, either falls
// back to the image, and without both the remote address loads behind the placeholder. Would catch
// the sides swapped, or a load started although a picture is at hand.
TEST_P(PictureBubbleTest, ChoosesWhatToShow)
{
    const PictureCase &c = GetParam();
    MessageModel model = chatrows::picture(QSizeF(400, 300), c.isSender);
    if (c.hasImage)
        model.image = filled(Qt::red);
    if (c.hasThumbnail)
        model.thumbnailImage = filled(Qt::green);
    model.imageRemoteURL = QUrl(QStringLiteral("http://127.0.0.1:9/picture.jpg"));
    const QString shows = QLatin1String(c.shows);
    platform::ui::ImageView::setUrlLoader([](const QUrl &, std::function<void(const QImage &)>) {
        return platform::ui::ImageView::CancelHandle();
    });
    auto *bubble = bubbleFor<IMChatImageBubbleView>(model);
    platform::ui::ImageView::setUrlLoader({});
    EXPECT_EQ(bubble->frame().size(), QSizeF(141, 106));
    EXPECT_EQ(bubble->imageView()->frame(), QRectF(c.isSender ? 8 : 13, 8, 120, 90));
    if (shows == QLatin1String("placeholder")) {
        EXPECT_EQ(bubble->imageView()->imageUrl(), model.imageRemoteURL);
        EXPECT_EQ(bubble->imageView()->image(),
                  Image::named(QLatin1String(IMChatImageBubbleView::kPlaceholderImage)));
    } else {
        EXPECT_TRUE(bubble->imageView()->imageUrl().isEmpty());
        EXPECT_EQ(bubble->imageView()->image(),
                  shows == QLatin1String("image") ? model.image : model.thumbnailImage);
    }
    bubble->bubbleViewPressed(QPointF(50, 50));
    ASSERT_EQ(receiver->events.size(), 1);
    EXPECT_EQ(receiver->events.first().name, QLatin1String(Events::kRouterEventImageBubbleTapEventName));
}

INSTANTIATE_TEST_SUITE_P(
    Sources, PictureBubbleTest,
    ::testing::Values(PictureCase{"ownShowsImageOverThumbnail", true, true, true, "image"},
                      PictureCase{"receivedShowsThumbnail", false, true, true, "thumbnail"},
                      PictureCase{"receivedFallsBackToImage", false, true, false, "image"},
                      PictureCase{"ownWithoutImageLoads", true, false, true, "placeholder"},
                      PictureCase{"neitherLoadsTheAddress", false, false, false, "placeholder"}),
    [](const ::testing::TestParamInfo<PictureCase> &info) { return std::string(info.param.label); });

// The play button stays centred on a video bubble of any shape and raises the video event; a tap
// beside it raises the picture event. The location preview takes the content frame and the address
// its bottom 25 points. Would catch the button placed for one size only, or the address label
// placed in the bubble's coordinates rather than the preview's.
TEST_F(ChatRowsFixture, VideoButtonAndLocationAddress)
{
    for (const QSizeF size : {QSizeF(400, 300), QSizeF(300, 400), QSizeF()}) {
        auto *video = bubbleFor<IMChatVideoBubbleView>(
            chatrows::picture(size, false, ImMessage::Chat, ImMessageBody::Video));
        const QRectF button = video->videoPlayButton()->frame();
        EXPECT_EQ(button.size(), QSizeF(50, 50));
        EXPECT_EQ(button.center(), QRectF(QPointF(), video->frame().size()).center());
    }
    receiver->events.clear();
    auto *video = bubbleFor<IMChatVideoBubbleView>(
        chatrows::picture(QSizeF(400, 300), true, ImMessage::Chat, ImMessageBody::Video));
    video->videoPlayButton()->sendActions(platform::ui::Control::TouchUpInside);
    video->bubbleViewPressed(QPointF(10, 10));
    ASSERT_EQ(receiver->events.size(), 2);
    EXPECT_EQ(receiver->events[0].name, QLatin1String(Events::kRouterEventChatCellVideoTapEventName));
    EXPECT_EQ(receiver->events[1].name, QLatin1String(Events::kRouterEventImageBubbleTapEventName));

    auto *location =
        bubbleFor<IMChatLocationBubbleView>(chatrows::location(QStringLiteral("青川市文化路"), false));
    const QRectF preview = location->locationImageView()->frame();
    EXPECT_EQ(preview, QRectF(13, 8, location->width() - 21, 95));
    EXPECT_EQ(location->addressLabel()->frame(), QRectF(5, 65, preview.width() - 10, 25));
    EXPECT_EQ(location->addressLabel()->text(), QStringLiteral("青川市文化路"));
    location->bubbleViewPressed(QPointF(30, 30));
    EXPECT_EQ(receiver->events.last().name, QLatin1String(Events::kRouterEventLocationBubbleTapEventName));
}

struct SendStateCase
{
    const char *label;
    int state;
    bool readAcked;
    bool shown;
    bool spinning;
    bool retry;
    bool readMark;
};

void PrintTo(const SendStateCase &c, std::ostream *os)
{
    *os << c.label;
}

class SendStateTest : public ChatRowsFixture, public ::testing::WithParamInterface<SendStateCase>
{
};

// The send state of an own message by its delivery: the retry button when pending or failed, the
// spinner while sending, nothing while delivered and unread, the read mark (and its width) once read.
// A reused row shows the new state, not the old one. Would catch the read mark shown before the
// receipt, the spinner left turning, or the state view placed for 20 points under a wider read mark.
TEST_P(SendStateTest, ShowsTheDeliveryOfOwnMessages)
{
    const SendStateCase &c = GetParam();
    MessageModel sending = chatrows::text(QStringLiteral("好的"), true);
    sending.message.deliveryState = ImMessage::Delivering;
    IMChatViewCell *cell = rowFor(sending);
    MessageModel model = sending;
    model.message.deliveryState = c.state;
    model.message.isReadAcked = c.readAcked;
    cell->setMessageModel(model);
    cell->layoutIfNeeded();

    EXPECT_EQ(!cell->activityView()->isHidden(), c.shown);
    EXPECT_EQ(cell->activtiy()->isAnimating(), c.spinning);
    EXPECT_EQ(!cell->retryButton()->isHidden(), c.retry);
    EXPECT_EQ(!cell->hasRead()->isHidden(), c.readMark);
    const QRectF bubble = cell->bubbleView()->frame();
    const QRectF state = cell->activityView()->frame();
    EXPECT_EQ(state.right(), bubble.left() - 5);
    EXPECT_EQ(state.center().y(), bubble.center().y());
    EXPECT_EQ(state.width(), c.readMark ? cell->hasRead()->sizeThatFits(QSizeF(100, 20)).width() : 20);
    if (c.retry) {
        cell->retryButton()->sendActions(platform::ui::Control::TouchUpInside);
        ASSERT_EQ(receiver->events.size(), 1);
        EXPECT_EQ(receiver->events.first().name, QLatin1String(Events::kResendButtonTapEventName));
        EXPECT_EQ(receiver->events.first()
                      .userInfo.value(QLatin1String(Events::kShouldResendCell))
                      .value<IMChatViewCell *>(),
                  cell);
    }
}

INSTANTIATE_TEST_SUITE_P(
    States, SendStateTest,
    ::testing::Values(SendStateCase{"pending", ImMessage::Pending, false, true, false, true, false},
                      SendStateCase{"delivering", ImMessage::Delivering, false, true, true, false, false},
                      SendStateCase{"deliveredUnread", ImMessage::Delivered, false, false, false, false,
                                    false},
                      SendStateCase{"deliveredRead", ImMessage::Delivered, true, true, false, false, true},
                      SendStateCase{"failed", ImMessage::Failure, false, true, false, true, false}),
    [](const ::testing::TestParamInfo<SendStateCase> &info) { return std::string(info.param.label); });

// A received row has no send state; in a group chat it names the sender (empty for an uncached one)
// and the own row hides the name; without a head address the head shows the placeholder; a tap on
// the head raises the head event with the row's model. Would catch a name in single chats or on own
// rows, or the head event raised with an empty model.
TEST_F(ChatRowsFixture, ReceivedRowsNameTheirSenderInGroups)
{
    MessageModel received = chatrows::voice(3, false, ImMessage::GroupChat);
    received.nickName = QStringLiteral("陈志强");
    IMChatViewCell *row = rowFor(received);
    EXPECT_EQ(row->activityView(), nullptr);
    EXPECT_FALSE(row->nameLabel()->isHidden());
    EXPECT_EQ(row->nameLabel()->text(), QStringLiteral("陈志强"));
    EXPECT_EQ(row->bubbleView()->frame().topLeft(), QPointF(77, 25));
    EXPECT_EQ(row->headImageView()->image(),
              Image::named(QLatin1String(IMChatViewBaseCell::kHeadPlaceholderImage)));

    MessageModel uncached = received;
    uncached.nickName.clear();
    row->setMessageModel(uncached);
    EXPECT_EQ(row->nameLabel()->text(), QString());

    IMChatViewCell *single = rowFor(chatrows::voice(3, false));
    EXPECT_TRUE(single->nameLabel()->isHidden());
    MessageModel own = chatrows::voice(3, true, ImMessage::GroupChat);
    own.nickName = QStringLiteral("张伟");
    IMChatViewCell *ownRow = rowFor(own);
    EXPECT_TRUE(ownRow->nameLabel()->isHidden());

    row->headImagePressed();
    ASSERT_EQ(receiver->events.size(), 1);
    EXPECT_EQ(receiver->events.first().name, QLatin1String(Events::kRouterEventChatHeadImageTapEventName));
    EXPECT_EQ(receiver->events.first().model().messageId(), received.messageId());
}

struct BackgroundCase
{
    const char *label;
    MessageModel model;
};

void PrintTo(const BackgroundCase &c, std::ostream *os)
{
    *os << c.label;
}

class BubbleBackgroundTest : public ChatRowsFixture, public ::testing::WithParamInterface<BackgroundCase>
{
};

// Every bubble, own and received, is drawn on its side's stretched picture, and the picture covers
// the whole bubble. A row's bubble is made empty and only then given its size: a background left to
// follow that change stayed empty and drew nothing behind the text or the voice clip.
TEST_P(BubbleBackgroundTest, FillsTheBubbleWithItsSidesPicture)
{
    const MessageModel &model = GetParam().model;
    IMChatViewCell *row = rowFor(model);
    IMChatBaseBubbleView *bubble = row->bubbleView();
    ASSERT_NE(bubble, nullptr);
    ASSERT_FALSE(bubble->frame().isEmpty());
    platform::ui::ImageView *background = bubble->backImageView();
    EXPECT_EQ(background->frame(), QRectF(QPointF(), bubble->frame().size()));
    EXPECT_FALSE(background->isHidden());
    const QImage picture = background->image();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(Image::isResizable(picture));
    // The tail's side is the one kept whole: the left cap of a received bubble, the right of an own.
    const platform::ui::EdgeInsets caps = Image::capInsets(picture);
    EXPECT_EQ(caps.left > caps.right, !model.isSender) << caps.left << " " << caps.right;

    // A reused row of another size follows it.
    MessageModel longer = model;
    longer.content = model.content + model.content + model.content;
    longer.time = model.time * 4;
    row->setMessageModel(longer);
    row->layoutIfNeeded();
    EXPECT_EQ(background->frame(), QRectF(QPointF(), bubble->frame().size()));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, BubbleBackgroundTest,
    ::testing::Values(BackgroundCase{"receivedText",
                                     chatrows::text(QStringLiteral("明天上午九点开家长会"), false)},
                      BackgroundCase{"ownText", chatrows::text(QStringLiteral("好的，收到"), true)},
                      BackgroundCase{"receivedVoice", chatrows::voice(5, false)},
                      BackgroundCase{"ownVoice", chatrows::voice(12, true)},
                      BackgroundCase{"receivedPicture", chatrows::picture(QSizeF(400, 300), false)},
                      BackgroundCase{"ownLocation", chatrows::location(QStringLiteral("文化路188号"), true)},
                      BackgroundCase{"groupReceivedText", chatrows::text(QStringLiteral("各位家长好"), false,
                                                                         ImMessage::GroupChat)}),
    [](const ::testing::TestParamInfo<BackgroundCase> &info) { return std::string(info.param.label); });

// The time label is white on a faint dark ground, centred across the table at the row's bottom.
TEST_F(ChatRowsFixture, TimeRowCentresItsLabel)
{
    IMChatTimeCell cell;
    cell.placeTimeLabel(QStringLiteral("昨天 下午 3:05"), 320);
    platform::ui::Label *label = cell.timeLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label, cell.contentView()->viewWithTag(IMChatTimeCell::kTimeLabelTag));
    EXPECT_EQ(label->frame().center().x(), 160);
    EXPECT_EQ(label->frame().bottom(), IMChatRowLayout::kTimeRowHeight);
    EXPECT_EQ(cell.reuseIdentifier(), QStringLiteral("MessageCellTime"));
}

} // namespace
