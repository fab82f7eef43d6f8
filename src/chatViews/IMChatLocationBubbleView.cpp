/*
 * Shows a location as a stretched preview picture with the address written over its lower part.
 * The label is a child of the preview, so layoutSubviews first places the preview in the bubble
 * and then the label in the preview's own coordinates.
 */
#include "chatViews/IMChatLocationBubbleView.h"

#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/IMChatRowLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Label;

IMChatLocationBubbleView::IMChatLocationBubbleView(const QRectF &frame, QWidget *parent)
    : IMChatBaseBubbleView(frame, parent)
{
    m_locationImageView =
        new ImageView(QRectF(0, 0, IMChatRowLayout::kLocationMinWidth, IMChatRowLayout::kLocationMinWidth));
    addSubview(m_locationImageView);
    m_addressLabel = new Label;
    m_addressLabel->setFont(IMChatRowLayout::addressFont());
    m_addressLabel->setTextColor(Qt::white);
    // The address has the 25 points under the map, one line of its 10-point text: a longer address is
    // cut there and ends with an ellipsis.
    m_addressLabel->setNumberOfLines(0);
    m_addressLabel->setLineBreakMode(Label::LineBreakMode::TruncateTail);
    m_addressLabel->setBackgroundColor(Qt::transparent);
    m_locationImageView->addSubview(m_addressLabel);
}

void IMChatLocationBubbleView::setModel(const MessageModel &model)
{
    IMChatBaseBubbleView::setModel(model);
    // The 10-point caps stay unstretched while the middle grows, since a long address makes the
    // preview wider than its minimum.
    m_locationImageView->setImage(Image::stretchable(Image::named(QLatin1String(kPreviewImage)), 10, 10));
    m_addressLabel->setText(model.address);
    setNeedsLayout();
}

void IMChatLocationBubbleView::layoutSubviews()
{
    IMChatBaseBubbleView::layoutSubviews();
    const QRectF preview = IMChatRowLayout::contentFrame(model().isSender, frame().size());
    m_locationImageView->setFrame(preview);
    // The label starts 30 points above the preview's bottom and is 25 high, which leaves 5 points
    // beneath it: on a preview 111 high it runs from 81 to 106.
    m_addressLabel->setFrame(
        QRectF(5, preview.height() - 30, preview.width() - 10, IMChatRowLayout::kAddressMaxHeight));
}

// The address does not matter here: it lies inside the preview and its height is capped, so it can
// widen the bubble but not raise it.
qreal IMChatLocationBubbleView::heightForBubbleWithObject(const MessageModel &)
{
    return IMChatRowLayout::kLocationBubbleHeight;
}

void IMChatLocationBubbleView::bubbleViewPressed(const QPointF &)
{
    routerEvent(IMChatRouterEvents::kRouterEventLocationBubbleTapEventName);
}
