/*
 * Completes the message row with a bubble chosen by the model's type and, for own messages, a send
 * state made of a retry button, a spinner and a read mark in one holder view. The subviews are
 * made once, in the constructor, from the first model; setMessageModel just refills them, so later
 * models must share its side and type. Layout goes from the base row to the bubble and then to the
 * send state, which is placed from the bubble's new frame. Head and retry taps leave the row as
 * router events.
 */
#include "chatViews/IMChatViewCell.h"

#include "chatViews/IMChatAudioBubbleView.h"
#include "chatViews/IMChatLocationBubbleView.h"
#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/IMChatRowLayout.h"
#include "chatViews/IMChatTextBubbleView.h"
#include "chatViews/IMChatVideoBubbleView.h"
#include "chatViews/UIResponder_Router.h"
#include "core/QVLocalizedStrings.h"
#include "platform/services/ImMessage.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::ImMessage;
using platform::ImMessageBody;
using platform::ui::ActivityIndicatorView;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::Image;
using platform::ui::Label;
using platform::ui::View;

IMChatViewCell::IMChatViewCell(const MessageModel &model, const QString &reuseIdentifier, QWidget *parent)
    : IMChatViewBaseCell(model, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::None);
    platform::ui::ImageView *head = headImageView();
    head->setClipsToBounds(true);
    // The same rounded square as the class chat's head pictures, so that both chats look alike.
    head->setCornerRadius(5);
    setupSubviewsForMessageModel(model);
}

void IMChatViewCell::setupSubviewsForMessageModel(const MessageModel &model)
{
    const qreal size = IMChatRowLayout::kSendStateSize;
    // On received rows the four send state pointers stay null. layoutSubviews therefore tests
    // m_activityView before calling layoutSendState, which uses all four without checks.
    if (model.isSender) {
        m_activityView = new View(QRectF(0, 0, size, size));
        m_activityView->setHidden(true);
        contentView()->addSubview(m_activityView);

        m_retryButton = new Button(QRectF(0, 0, size, size));
        m_retryButton->setBackgroundImage(Image::named(QLatin1String(kRetryImage)), Button::StateNormal);
        m_retryButton->addTarget(
            this, [this] { retryButtonPressed(); }, Control::TouchUpInside);
        m_activityView->addSubview(m_retryButton);

        m_activtiy = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray);
        m_activtiy->setBackgroundColor(Qt::transparent);
        m_activtiy->setFrame(QRectF(0, 0, size, size));
        m_activityView->addSubview(m_activtiy);

        m_hasRead = new Label(QRectF(0, 0, size, size));
        m_hasRead->setText(QVLocalizedStrings::text(QLatin1String(kHasReadKey)));
        m_hasRead->setTextAlignment(Qt::AlignHCenter);
        m_hasRead->setFont(IMChatRowLayout::nameFont());
        m_hasRead->sizeToFit();
        m_activityView->addSubview(m_hasRead);
    }
    // A kind without a bubble leaves bubbleView() null, which the refill and layout code has to
    // allow for.
    if (IMChatBaseBubbleView *bubble = bubbleViewForMessageModel(model)) {
        setBubbleView(bubble);
        contentView()->addSubview(bubble);
    }
}

void IMChatViewCell::setMessageModel(const MessageModel &model)
{
    IMChatViewBaseCell::setMessageModel(model);
    // The base class has already hidden the name for type 0. For the other types the name is
    // filled in, but own messages still do not show it.
    if (model.messageType != 0) {
        nameLabel()->setText(model.nickName);
        nameLabel()->setHidden(model.isSender);
    }
    if (IMChatBaseBubbleView *bubble = bubbleView()) {
        // The model must come before sizeToFit, because the size depends on its content.
        // layoutSubviews later reads that size back from the bubble's frame and passes it on to
        // find the position.
        bubble->setModel(model);
        bubble->sizeToFit();
    }
    setNeedsLayout();
}

void IMChatViewCell::layoutSubviews()
{
    IMChatViewBaseCell::layoutSubviews();
    if (IMChatBaseBubbleView *bubble = bubbleView()) {
        const QRectF frame =
            IMChatRowLayout::bubbleFrame(messageModel(), contentView()->width(), bubble->frame().size());
        bubble->setFrame(frame);
    }
    // This has to follow the bubble's placement, since the send state is positioned from the
    // bubble's frame.
    if (m_activityView)
        layoutSendState();
}

void IMChatViewCell::layoutSendState()
{
    const qreal size = IMChatRowLayout::kSendStateSize;
    const int state = messageModel().status();
    // An acknowledgement counts only together with the delivered state; in any other state the
    // read mark stays hidden.
    const bool readAcked = state == ImMessage::Delivered && messageModel().message.isReadAcked;
    // Hidden up front because only the delivered case may show it again. Otherwise a mark left
    // from an earlier state would remain visible and also decide the width below.
    m_hasRead->setHidden(true);
    switch (state) {
    case ImMessage::Delivering:
        m_activityView->setHidden(false);
        m_retryButton->setHidden(true);
        m_activtiy->setHidden(false);
        m_activtiy->startAnimating();
        break;
    case ImMessage::Delivered:
        m_activtiy->stopAnimating();
        m_activtiy->setHidden(true);
        m_retryButton->setHidden(true);
        // For a delivered but unread message the whole holder disappears, since none of its three
        // views has anything to show.
        m_activityView->setHidden(!readAcked);
        m_hasRead->setHidden(!readAcked);
        break;
    default: // pending or failed
        m_activityView->setHidden(false);
        m_activtiy->stopAnimating();
        m_activtiy->setHidden(true);
        m_retryButton->setHidden(false);
        break;
    }
    // The spinner and the retry button use the fixed 20 points, while a visible read mark takes
    // the width of its text: a mark 30 points wide makes the holder 30 wide, so it reaches further
    // left from the bubble.
    const qreal width = m_hasRead->isHidden() ? size : m_hasRead->sizeThatFits(QSizeF(1000, size)).width();
    // Without a bubble, the frame for an empty size still gives the send state a position.
    const QRectF bubbleFrame =
        bubbleView() ? bubbleView()->frame()
                     : IMChatRowLayout::bubbleFrame(messageModel(), contentView()->width(), QSizeF());
    m_activityView->setFrame(IMChatRowLayout::sendStateFrame(bubbleFrame, width));
    if (!m_hasRead->isHidden())
        m_hasRead->setFrame(QRectF(0, 0, width, size));
}

void IMChatViewCell::retryButtonPressed()
{
    // The event carries a pointer to the row, not a copy of the message. A handler should read
    // messageModel() at once, because the row may later be reused for another message.
    UIResponder_Router::routerEventWithName(
        this, QLatin1String(IMChatRouterEvents::kResendButtonTapEventName),
        {{QLatin1String(IMChatRouterEvents::kShouldResendCell), QVariant::fromValue(this)}});
}

// Hides the base class's static method of the same name, so heights for these rows must be asked
// through IMChatViewCell.
qreal IMChatViewCell::tableViewHeightForRowWithObject(const MessageModel &model)
{
    return IMChatRowLayout::rowHeight(model);
}

// The bubble is created without a parent; the caller must add it to a view, as
// setupSubviewsForMessageModel does. The types handled here should match those in
// cellIdentifierForMessageModel, so that different bubbles get different reuse identifiers.
IMChatBaseBubbleView *IMChatViewCell::bubbleViewForMessageModel(const MessageModel &model)
{
    switch (model.type) {
    case ImMessageBody::Text:
        return new IMChatTextBubbleView;
    case ImMessageBody::Image:
        return new IMChatImageBubbleView;
    case ImMessageBody::Video:
        return new IMChatVideoBubbleView;
    case ImMessageBody::Location:
        return new IMChatLocationBubbleView;
    case ImMessageBody::Voice:
        return new IMChatAudioBubbleView;
    default:
        return nullptr;
    }
}

qreal IMChatViewCell::bubbleViewHeightForMessageModel(const MessageModel &model)
{
    return IMChatRowLayout::bubbleHeightForRow(model);
}
