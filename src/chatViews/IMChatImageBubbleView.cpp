/*
 * Shows a picture inside the base bubble, taking it from the model when it is there and by address
 * otherwise. setModel picks the source and asks for a layout, which fits the image view inside the
 * background's padding.
 */
#include "chatViews/IMChatImageBubbleView.h"

#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/IMChatRowLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"

using platform::ui::Image;
using platform::ui::ImageView;

IMChatImageBubbleView::IMChatImageBubbleView(const QRectF &frame, QWidget *parent)
    : IMChatBaseBubbleView(frame, parent)
{
    m_imageView = new ImageView;
    m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    addSubview(m_imageView);
}

void IMChatImageBubbleView::setModel(const MessageModel &model)
{
    IMChatBaseBubbleView::setModel(model);
    // A received message without a thumbnail falls back to its full image; only when that is null
    // too does the remote address come into play.
    QImage picture = model.isSender ? model.image : model.thumbnailImage;
    if (picture.isNull())
        picture = model.image;
    if (picture.isNull())
        m_imageView->setImageWithUrl(model.imageRemoteURL, Image::named(QLatin1String(kPlaceholderImage)));
    else
        m_imageView->setImage(picture);
    setNeedsLayout();
}

void IMChatImageBubbleView::layoutSubviews()
{
    IMChatBaseBubbleView::layoutSubviews();
    m_imageView->setFrame(IMChatRowLayout::contentFrame(model().isSender, frame().size()));
}

// Depends on the model, unlike the fixed voice and location heights, because the fitted height
// follows the picture's proportions.
qreal IMChatImageBubbleView::heightForBubbleWithObject(const MessageModel &model)
{
    return IMChatRowLayout::bubbleHeightForRow(model);
}

void IMChatImageBubbleView::bubbleViewPressed(const QPointF &)
{
    routerEvent(IMChatRouterEvents::kRouterEventImageBubbleTapEventName);
}
