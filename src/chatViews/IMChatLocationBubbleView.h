#pragma once

#include "chatViews/IMChatBaseBubbleView.h"

namespace platform::ui {
class Label;
}

// The bubble of a location message: a map preview at least 95 points wide and 111 high with the
// address in white along its bottom (measured within 130 x 25 points, so the bubble is at most 151
// wide). A tap raises kRouterEventLocationBubbleTapEventName.
class IMChatLocationBubbleView : public IMChatBaseBubbleView
{
    Q_OBJECT

public:
    explicit IMChatLocationBubbleView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    platform::ui::ImageView *locationImageView() const { return m_locationImageView; }
    platform::ui::Label *addressLabel() const { return m_addressLabel; }

    void setModel(const MessageModel &model) override;
    void layoutSubviews() override;
    static qreal heightForBubbleWithObject(const MessageModel &model);
    void bubbleViewPressed(const QPointF &point) override;

    static constexpr const char *kPreviewImage = "chat_location_preview";

private:
    platform::ui::ImageView *m_locationImageView = nullptr;
    platform::ui::Label *m_addressLabel = nullptr;
};
