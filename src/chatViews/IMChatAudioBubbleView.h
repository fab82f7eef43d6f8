#pragma once

#include <QImage>
#include <QList>

#include "chatViews/IMChatBaseBubbleView.h"

namespace platform::ui {
class Label;
}

// The bubble of a voice message: always 76 x 36, a speaker that plays its four frames in a second
// while the model plays, the length in seconds ("7''"), and on a received message not yet played a
// red dot over the bubble's top edge.
class IMChatAudioBubbleView : public IMChatBaseBubbleView
{
    Q_OBJECT

public:
    explicit IMChatAudioBubbleView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    platform::ui::ImageView *animationImageView() const { return m_animationImageView; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::View *isReadView() const { return m_isReadView; }
    QList<QImage> senderAnimationImages() const { return m_senderAnimationImages; }
    QList<QImage> recevierAnimationImages() const { return m_recevierAnimationImages; }

    void setModel(const MessageModel &model) override;
    void layoutSubviews() override;
    static qreal heightForBubbleWithObject(const MessageModel &model);
    void bubbleViewPressed(const QPointF &point) override;

    void startAudioAnimation();
    void stopAudioAnimation();

    static constexpr const char *kSenderRestingImage = "chat_sender_audio_playing_full";
    static constexpr const char *kReceiverRestingImage = "chat_receiver_audio_playing_full";
    static constexpr double kAnimationSeconds = 1.0;

private:
    platform::ui::ImageView *m_animationImageView = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::View *m_isReadView = nullptr;
    QList<QImage> m_senderAnimationImages;
    QList<QImage> m_recevierAnimationImages;
};
