/*
 * Adds a play button to the picture bubble and reports a tap on it as a router event of its own.
 * The picture and the bubble's other behaviour are left to the base class, whose layout runs
 * first.
 */
#include "chatViews/IMChatVideoBubbleView.h"

#include "chatViews/IMChatRouterEvents.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

using platform::ui::Button;
using platform::ui::Control;
using platform::ui::Image;

IMChatVideoBubbleView::IMChatVideoBubbleView(const QRectF &frame, QWidget *parent)
    : IMChatImageBubbleView(frame, parent)
{
    m_videoPlayButton = new Button(QRectF(0, 0, kPlayButtonSize, kPlayButtonSize));
    m_videoPlayButton->setBackgroundImage(Image::named(QLatin1String(kPlayImage)), Button::StateNormal);
    m_videoPlayButton->addTarget(
        this, [this] { playVideoAction(); }, Control::TouchUpInside);
    addSubview(m_videoPlayButton);
}

void IMChatVideoBubbleView::layoutSubviews()
{
    IMChatImageBubbleView::layoutSubviews();
    // The button is centred again at each layout because the bubble's size can change with the
    // model: in a bubble of 120 x 90 it lands at (35, 20).
    m_videoPlayButton->setFrame(QRectF(width() / 2 - kPlayButtonSize / 2, height() / 2 - kPlayButtonSize / 2,
                                       kPlayButtonSize, kPlayButtonSize));
}

void IMChatVideoBubbleView::playVideoAction()
{
    routerEvent(IMChatRouterEvents::kRouterEventChatCellVideoTapEventName);
}
