/*
 * Shows a voice message as a speaker picture, a length label and an unread dot on top of the base
 * bubble. The constructor makes these subviews once and loads both sets of frames; setModel then
 * refills them for each new model and asks for a layout, and layoutSubviews places them by side,
 * reading the sender flag from the model the base stored. No sound is played here: a tap goes up
 * as a router event, and the speaker moves or rests as the model's isPlaying says at the next
 * setModel.
 */
#include "chatViews/IMChatAudioBubbleView.h"

#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/IMChatRowLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::View;

namespace {
constexpr qreal kSpeakerSize = 20;
constexpr qreal kSpeakerInset = 13; // from the bubble's edge on the tail's side
constexpr qreal kTimeWidth = 30;
constexpr qreal kTimeHeight = 15;
constexpr qreal kDotSize = 8;

// The pattern is a printf format and must hold one int conversion, filled with 0 to 3: "%03d" ends
// the names in 000, 001, 002 and 003.
QList<QImage> frames(const char *pattern)
{
    QList<QImage> images;
    for (int i = 0; i < 4; ++i)
        images.append(Image::named(QString::asprintf(pattern, i)));
    return images;
}
} // namespace

IMChatAudioBubbleView::IMChatAudioBubbleView(const QRectF &frame, QWidget *parent)
    : IMChatBaseBubbleView(frame, parent)
{
    m_animationImageView = new ImageView(QRectF(0, 0, kSpeakerSize, kSpeakerSize));
    m_animationImageView->setAnimationDuration(kAnimationSeconds);
    addSubview(m_animationImageView);

    m_timeLabel = new Label(QRectF(0, 0, kTimeWidth, kTimeHeight));
    m_timeLabel->setFont(Label::systemFont(14));
    m_timeLabel->setTextAlignment(Qt::AlignHCenter);
    m_timeLabel->setTextColor(Qt::gray);
    m_timeLabel->setBackgroundColor(Qt::transparent);
    addSubview(m_timeLabel);

    m_isReadView = new View(QRectF(0, 0, kDotSize, kDotSize));
    m_isReadView->setBackgroundColor(QVLook::alertRedColor());
    m_isReadView->setCornerRadius(kDotSize / 2);
    m_isReadView->setClipsToBounds(true);
    addSubview(m_isReadView);

    // The sender's frames carry a separator before their number, the receiver's do not.
    m_senderAnimationImages = frames("chat_sender_audio_playing_%03d");
    m_recevierAnimationImages = frames("chat_receiver_audio_playing%03d");
}

// The base runs first because it stores the model that the later layout and tap read.
void IMChatAudioBubbleView::setModel(const MessageModel &model)
{
    IMChatBaseBubbleView::setModel(model);
    // A clip without a length shows none, rather than what a reused row showed before.
    m_timeLabel->setText(model.time != 0 ? QStringLiteral("%1''").arg(model.time) : QString());
    // Both branches set the dot, the resting picture and the frames, so a bubble reused for the
    // other side keeps nothing of its former row.
    if (model.isSender) {
        m_isReadView->setHidden(true);
        m_animationImageView->setImageNamed(QLatin1String(kSenderRestingImage));
        m_animationImageView->setAnimationImages(m_senderAnimationImages);
    } else {
        m_isReadView->setHidden(model.isPlayed);
        m_animationImageView->setImageNamed(QLatin1String(kReceiverRestingImage));
        m_animationImageView->setAnimationImages(m_recevierAnimationImages);
    }
    if (model.isPlaying)
        startAudioAnimation();
    else
        stopAudioAnimation();
    setNeedsLayout();
}

void IMChatAudioBubbleView::layoutSubviews()
{
    IMChatBaseBubbleView::layoutSubviews();
    const qreal w = width();
    const qreal h = height();
    const qreal speakerY = h / 2 - kSpeakerSize / 2;
    const qreal centreY = speakerY + kSpeakerSize / 2;
    if (model().isSender) {
        // Counted from the right edge: in a bubble 76 wide the speaker starts at 76 - 5 - 20 - 8 =
        // 43 and the label at 43 - 5 - 30 = 8.
        const qreal speakerX = w - 5 - kSpeakerSize - 8;
        m_animationImageView->setFrame(QRectF(speakerX, speakerY, kSpeakerSize, kSpeakerSize));
        m_timeLabel->setFrame(
            QRectF(speakerX - 5 - kTimeWidth, centreY - kTimeHeight / 2, kTimeWidth, kTimeHeight));
    } else {
        if (!m_animationImageView->isAnimating())
            m_animationImageView->setImageNamed(QLatin1String(kReceiverRestingImage));
        m_animationImageView->setFrame(QRectF(kSpeakerInset, speakerY, kSpeakerSize, kSpeakerSize));
        const qreal timeX = kSpeakerInset + kSpeakerSize + 10;
        m_timeLabel->setFrame(QRectF(timeX, centreY - kTimeHeight / 2, kTimeWidth, kTimeHeight));
        m_isReadView->setFrame(QRectF(timeX + kTimeWidth + kDotSize / 2, -kDotSize / 2, kDotSize, kDotSize));
    }
}

// Static, so it hides the base's method rather than overriding it: a caller must name this class
// to get the voice height.
qreal IMChatAudioBubbleView::heightForBubbleWithObject(const MessageModel &)
{
    return IMChatRowLayout::kVoiceBubbleHeight;
}

void IMChatAudioBubbleView::bubbleViewPressed(const QPointF &)
{
    routerEvent(IMChatRouterEvents::kRouterEventAudioBubbleTapEventName);
}

void IMChatAudioBubbleView::startAudioAnimation()
{
    m_animationImageView->startAnimating();
}

void IMChatAudioBubbleView::stopAudioAnimation()
{
    m_animationImageView->stopAnimating();
}
