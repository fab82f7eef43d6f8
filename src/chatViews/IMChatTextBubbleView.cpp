/*
 * Shows a text message in a single label and turns taps on its web links into router events.
 * setModel searches the text for links once and keeps their ranges in m_links; the colouring and
 * the tap lookup both walk that list, so it must belong to the text the label currently shows. The
 * label's place and the height counted for the row come from IMChatRowLayout, which keeps bubble
 * and row in step. A tap travels from a bubble point to a character index, then to the link
 * holding that index.
 */
#include "chatViews/IMChatTextBubbleView.h"

#include <QTextCharFormat>

#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/IMChatRowLayout.h"
#include "platform/ui/AttributedLabel.h"
#include "widgets/QVLook.h"

using platform::LinkDetector;
using platform::ui::AttributedLabel;
using platform::ui::LaidOutText;

IMChatTextBubbleView::IMChatTextBubbleView(const QRectF &frame, QWidget *parent)
    : IMChatBaseBubbleView(frame, parent)
{
    m_textLabel = new AttributedLabel;
    m_textLabel->setFont(textLabelFont());
    m_textLabel->setWrap(LaidOutText::Wrap::Characters);
    m_textLabel->setLineSpacing(kLineSpacing);
    m_textLabel->setBackgroundColor(Qt::transparent);
    // The label handles no taps itself: bubbleViewPressed does the link lookup for the whole
    // bubble.
    m_textLabel->setUserInteractionEnabled(false);
    addSubview(m_textLabel);
}

QFont IMChatTextBubbleView::textLabelFont()
{
    return IMChatRowLayout::textFont();
}

void IMChatTextBubbleView::setModel(const MessageModel &model)
{
    IMChatBaseBubbleView::setModel(model);
    m_links = LinkDetector::linksInText(model.content);
    m_textLabel->setText(model.content);
    // No link is pressed yet, so all get the normal link colour. This also replaces the formats of
    // the former model, whose ranges would not fit the new text.
    highlightLinksWithIndex(kNoIndex);
    setNeedsLayout();
}

void IMChatTextBubbleView::layoutSubviews()
{
    IMChatBaseBubbleView::layoutSubviews();
    m_textLabel->setFrame(IMChatRowLayout::contentFrame(model().isSender, frame().size()));
}

qreal IMChatTextBubbleView::heightForBubbleWithObject(const MessageModel &model)
{
    return IMChatRowLayout::bubbleHeightForRow(model);
}

void IMChatTextBubbleView::highlightLinksWithIndex(qsizetype index)
{
    QList<QTextLayout::FormatRange> formats;
    for (const LinkDetector::Link &link : m_links) {
        QTextLayout::FormatRange range;
        range.start = int(link.start);
        range.length = int(link.length);
        range.format.setForeground(isIndexInRange(index, link.start, link.length) ? QColor(Qt::gray)
                                                                                  : QVLook::linkColor());
        range.format.setFontUnderline(true);
        formats.append(range);
    }
    m_textLabel->setFormats(formats);
}

bool IMChatTextBubbleView::isIndexInRange(qsizetype index, qsizetype start, qsizetype length)
{
    // The end is exclusive: a link with start 5 and length 3 holds 5, 6 and 7, but not 8.
    // kNoIndex, being the largest index, fails the second test.
    return index >= start && index < start + length;
}

qsizetype IMChatTextBubbleView::characterIndexAtPoint(const QPointF &point) const
{
    if (!QRectF(QPointF(), frame().size()).contains(point))
        return kNoIndex;
    const QRectF labelFrame = m_textLabel->frame();
    if (!labelFrame.contains(point))
        return kNoIndex;
    // The label expects a point in its own coordinates: with the label at (8, 8), the bubble point
    // (20, 15) becomes (12, 7).
    const qsizetype index = m_textLabel->characterIndexAtPoint(point - labelFrame.topLeft());
    // The label's own "no character" value is translated, so callers need to know just this
    // class's kNoIndex.
    return index == LaidOutText::kNoIndex ? kNoIndex : index;
}

void IMChatTextBubbleView::bubbleViewPressed(const QPointF &point)
{
    const qsizetype index = characterIndexAtPoint(point);
    highlightLinksWithIndex(kNoIndex);
    // A tap beside the text gives kNoIndex, which matches no link, so the loop ends without
    // raising an event.
    for (const LinkDetector::Link &link : m_links) {
        if (isIndexInRange(index, link.start, link.length)) {
            routerEvent(IMChatRouterEvents::kRouterEventTextURLTapEventName,
                        {{QLatin1String(IMChatRouterEvents::kUrlKey), link.url}});
            return;
        }
    }
}
