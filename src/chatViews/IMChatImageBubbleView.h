#pragma once

#include "chatViews/IMChatBaseBubbleView.h"

// The bubble of a picture message: the picture fitted into 120 points, proportions kept. The user's
// own picture shows `image`, a received one its thumbnail; without either it is loaded from its remote
// address through the image cache, "imageDownloadFail.png" showing meanwhile. The model carries an
// address only when a server trusted with attachments serves it (MessageModelManager); without one
// "imageDownloadFail.png" stays and nothing is fetched. A tap raises
// kRouterEventImageBubbleTapEventName.
class IMChatImageBubbleView : public IMChatBaseBubbleView
{
    Q_OBJECT

public:
    explicit IMChatImageBubbleView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    platform::ui::ImageView *imageView() const { return m_imageView; }

    void setModel(const MessageModel &model) override;
    void layoutSubviews() override;
    static qreal heightForBubbleWithObject(const MessageModel &model);
    void bubbleViewPressed(const QPointF &point) override;

    static constexpr const char *kPlaceholderImage = "imageDownloadFail.png";

private:
    platform::ui::ImageView *m_imageView = nullptr;
};
