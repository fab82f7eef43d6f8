#pragma once

#include "chatViews/IMChatImageBubbleView.h"

namespace platform::ui {
class Button;
}

// The bubble of a video message: its thumbnail as a picture bubble shows it, with a 50-point play button
// in the middle that raises kRouterEventChatCellVideoTapEventName; a tap beside the button raises the
// picture bubble's event.
class IMChatVideoBubbleView : public IMChatImageBubbleView
{
    Q_OBJECT

public:
    explicit IMChatVideoBubbleView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    platform::ui::Button *videoPlayButton() const { return m_videoPlayButton; }
    void layoutSubviews() override;
    void playVideoAction();

    static constexpr qreal kPlayButtonSize = 50;
    static constexpr const char *kPlayImage = "chat_video_play.png";

private:
    platform::ui::Button *m_videoPlayButton = nullptr;
};
