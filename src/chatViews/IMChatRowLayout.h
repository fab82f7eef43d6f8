#pragma once

#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

struct MessageModel;

// Where everything of a chat row lies and how big its bubble is, from the row model alone: the rows and
// bubbles place their views by it, and the table asks it for row heights without making a row. Texts
// are measured through QVTextMeasurer::current(), so tests fix the measure.
//
// A row: the 60-point head 12 points in from its side and 8 from the top; the bubble beside the head
// (5 apart), 10 below the head's top (25 for a received group message, under the sender's name);
// for the user's own messages the send state 5 left of the bubble. Inside a bubble the content keeps
// 8 points from each edge and 5 more on the side of the head.
class IMChatRowLayout
{
public:
    IMChatRowLayout() = delete;

    static constexpr qreal kHeadSize = 60;
    static constexpr qreal kHeadMargin = 12;
    static constexpr qreal kTopMargin = 8;
    static constexpr qreal kGap = 5;
    static constexpr qreal kBubbleTop = 18;
    static constexpr qreal kGroupBubbleTop = 25;
    static constexpr qreal kReceivedBubbleLeft = 77;
    static constexpr qreal kSendStateSize = 20;
    static constexpr qreal kTextMaxWidth = 200;
    // What a row keeps beside the widest own text bubble: head 60, its margin 12, the gap 5, the
    // bubble's insets 24, and 34 for the read mark with its gaps.
    static constexpr qreal kTextSideRoom = 135;
    static constexpr qreal kTextMinBubbleHeight = 40;
    static constexpr qreal kPictureSide = 120;
    static constexpr qreal kVoiceBubbleWidth = 76;
    static constexpr qreal kVoiceBubbleHeight = 36;
    static constexpr qreal kLocationBubbleHeight = 111;
    static constexpr qreal kLocationMinWidth = 95;
    static constexpr qreal kAddressMaxWidth = 130;
    static constexpr qreal kAddressMaxHeight = 25;
    static constexpr qreal kBaseBubbleHeight = 30;
    static constexpr qreal kNoBubbleHeight = 60;
    static constexpr qreal kTimeRowHeight = 30;

    static QFont textFont();    // the text bubble's, 14
    static QFont addressFont(); // the location's address, 10
    static QFont nameFont();    // the group sender's name and the read mark, 12
    static QFont timeFont();    // the time row's, 12

    // A received message of a group chat or chat room shows its sender's name over the bubble.
    static bool showsSenderName(const MessageModel &model);

    // The text measured within 200 points, without a height limit.
    static QSizeF measuredText(const QString &content);
    // The widest text: kTextMaxWidth, less on a screen too narrow to keep the read mark beside it.
    static qreal textMaxWidth();
    // A picture or video fitted into 120 points, proportions kept; 120 x 120 without a size.
    static QSizeF fittedPicture(const QSizeF &size);
    // The address measured within 130 x 25 points, wrapping anywhere.
    static QSizeF measuredAddress(const QString &address);

    // The size a bubble fits to for the model (empty for a kind without a bubble).
    static QSizeF bubbleSize(const MessageModel &model);
    // The bubble's height as the row counts it (a text bubble has no minimum here).
    static qreal bubbleHeightForRow(const MessageModel &model);
    static qreal rowHeight(const MessageModel &model);

    // Frames in the row's content, for a row `rowWidth` wide.
    static QRectF headFrame(const MessageModel &model, qreal rowWidth);
    static QRectF nameFrame(const QSizeF &fittedName);
    static QRectF bubbleFrame(const MessageModel &model, qreal rowWidth, const QSizeF &bubbleSize);
    // The send state of an own message: `width` is 20, or the read mark's width when it shows.
    static QRectF sendStateFrame(const QRectF &bubbleFrame, qreal width);
    // The content (text, picture, preview) inside a bubble.
    static QRectF contentFrame(bool isSender, const QSizeF &bubbleSize);

    // The time row's label for a text that fits `fittedText`, across a table `tableWidth` wide.
    static QRectF timeLabelFrame(const QSizeF &fittedText, qreal tableWidth);
};
