/*
 * Computes the sizes and frames of a chat row from the model and the measured text, without
 * touching a view. The measuring helpers feed both bubbleSize and bubbleHeightForRow, rowHeight
 * builds on the latter, and the frame methods place the head, name, bubble and send state from the
 * results. The paddings are repeated across these methods, so a change to one of them has to be
 * made in the others too.
 */
#include "chatViews/IMChatRowLayout.h"

#include <algorithm>
#include <cmath>

#include "core/QVTextMeasurer.h"
#include "core/chat/MessageModel.h"
#include "platform/services/ImMessage.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

using platform::ImMessageBody;
using platform::ui::Label;

QFont IMChatRowLayout::textFont()
{
    return Label::systemFont(14);
}

QFont IMChatRowLayout::addressFont()
{
    return Label::systemFont(10);
}

QFont IMChatRowLayout::nameFont()
{
    return Label::systemFont(12);
}

QFont IMChatRowLayout::timeFont()
{
    return Label::systemFont(12);
}

// Both rowHeight and bubbleFrame ask this, so the row gains height exactly when its bubble moves
// to the top used under a name.
bool IMChatRowLayout::showsSenderName(const MessageModel &model)
{
    return !model.isSender && model.messageType != 0;
}

QSizeF IMChatRowLayout::measuredText(const QString &content)
{
    return QVTextMeasurer::current().sizeOfText(content, textFont(), textMaxWidth(),
                                                QVTextMeasurer::Wrap::Characters);
}

// The side room is taken off the screen's width, so on a narrow screen text wraps earlier than at
// kTextMaxWidth.
qreal IMChatRowLayout::textMaxWidth()
{
    return std::min(kTextMaxWidth, platform::ui::Window::keyScreenSize().width() - kTextSideRoom);
}

// The longer side becomes 120 and the other follows: 240 x 120 gives 120 x 60, and 90 x 180 gives
// 60 x 120. Smaller pictures are enlarged the same way. An unknown size gets the full square,
// which also avoids dividing by zero.
QSizeF IMChatRowLayout::fittedPicture(const QSizeF &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    if (w <= 0 || h <= 0)
        return QSizeF(kPictureSide, kPictureSide);
    if (w > h)
        return QSizeF(kPictureSide, kPictureSide / w * h);
    return QSizeF(kPictureSide / h * w, kPictureSide);
}

QSizeF IMChatRowLayout::measuredAddress(const QString &address)
{
    const QSizeF measured = QVTextMeasurer::current().sizeOfText(address, addressFont(), kAddressMaxWidth,
                                                                 QVTextMeasurer::Wrap::Characters);
    return QSizeF(measured.width(), std::min(measured.height(), kAddressMaxHeight));
}

QSizeF IMChatRowLayout::bubbleSize(const MessageModel &model)
{
    switch (model.type) {
    case ImMessageBody::Text: {
        const QSizeF text = measuredText(model.content);
        return QSizeF(text.width() + 16 + 8, std::max(text.height() + 16, kTextMinBubbleHeight));
    }
    case ImMessageBody::Image:
    case ImMessageBody::Video: {
        const QSizeF fitted = fittedPicture(model.size);
        return QSizeF(fitted.width() + 16 + kGap, fitted.height() + 16);
    }
    case ImMessageBody::Location:
        return QSizeF(std::max(kLocationMinWidth, measuredAddress(model.address).width()) + 16 + kGap,
                      kLocationBubbleHeight);
    case ImMessageBody::Voice:
        return QSizeF(kVoiceBubbleWidth, kVoiceBubbleHeight);
    default:
        // The invalid size tells sizeThatFits in the base bubble to use the view's own size.
        return QSizeF();
    }
}

// Must follow the same cases as bubbleSize, except that text is not raised to kTextMinBubbleHeight
// here.
qreal IMChatRowLayout::bubbleHeightForRow(const MessageModel &model)
{
    switch (model.type) {
    case ImMessageBody::Text:
        return measuredText(model.content).height() + 16;
    case ImMessageBody::Image:
    case ImMessageBody::Video:
        return fittedPicture(model.size).height() + 16;
    case ImMessageBody::Location:
        return kLocationBubbleHeight;
    case ImMessageBody::Voice:
        return kVoiceBubbleHeight;
    default:
        return kNoBubbleHeight;
    }
}

qreal IMChatRowLayout::rowHeight(const MessageModel &model)
{
    // The fraction is cut before the 25 points are added: a bubble of 60.7 counts as 60 and needs
    // 85, which beats the least of 77 but not the 97 of a row with a name. kTopMargin comes on top
    // in either case.
    const qreal bubble = std::trunc(bubbleHeightForRow(model));
    const qreal least = showsSenderName(model) ? 97 : 77;
    return std::max(least, bubble + 25) + kTopMargin;
}

QRectF IMChatRowLayout::headFrame(const MessageModel &model, qreal rowWidth)
{
    const qreal left = model.isSender ? rowWidth - kHeadSize - kHeadMargin : kHeadMargin;
    return QRectF(left, kTopMargin, kHeadSize, kHeadSize);
}

QRectF IMChatRowLayout::nameFrame(const QSizeF &fittedName)
{
    return QRectF(kHeadSize + 17 + kGap, kTopMargin, 180, fittedName.height());
}

QRectF IMChatRowLayout::bubbleFrame(const MessageModel &model, qreal rowWidth, const QSizeF &bubbleSize)
{
    const qreal top = showsSenderName(model) ? kGroupBubbleTop : kBubbleTop;
    // An own bubble keeps its right edge kGap from the head and grows leftwards; a received one
    // keeps its left edge and grows rightwards.
    const qreal left =
        model.isSender ? headFrame(model, rowWidth).left() - kGap - bubbleSize.width() : kReceivedBubbleLeft;
    return QRectF(QPointF(left, top), bubbleSize);
}

// Sits left of the bubble, centred on its height; the right edge stays kGap away whatever width is
// passed.
QRectF IMChatRowLayout::sendStateFrame(const QRectF &bubbleFrame, qreal width)
{
    return QRectF(bubbleFrame.left() - width - kGap, bubbleFrame.center().y() - kSendStateSize / 2, width,
                  kSendStateSize);
}

// Takes off the padding that bubbleSize added: a picture fitted to 120 x 90 has a bubble of 136 +
// kGap by 106, and gets 120 x 90 back. A received bubble's content starts kGap further right.
QRectF IMChatRowLayout::contentFrame(bool isSender, const QSizeF &bubbleSize)
{
    return QRectF(isSender ? 8 : 8 + kGap, 8, bubbleSize.width() - kGap - 16, bubbleSize.height() - 16);
}

// Pads the text, centres it across the table and rests it on the row's bottom: text of 60 x 15 in
// a table 320 wide becomes 70 x 20 at x = 125.
QRectF IMChatRowLayout::timeLabelFrame(const QSizeF &fittedText, qreal tableWidth)
{
    const QSizeF size(fittedText.width() + 10, fittedText.height() + 5);
    return QRectF(QPointF((tableWidth - size.width()) / 2, kTimeRowHeight - size.height()), size);
}
