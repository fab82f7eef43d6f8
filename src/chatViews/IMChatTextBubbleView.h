#pragma once

#include <limits>

#include <QList>

#include "chatViews/IMChatBaseBubbleView.h"
#include "platform/foundation/LinkDetector.h"

namespace platform::ui {
class AttributedLabel;
}

// The bubble of a text message: the text wrapped within 200 points, its web links blue and underlined;
// a tap on a link raises kRouterEventTextURLTapEventName with its address, a tap anywhere else nothing.
// The links are found once per model.
class IMChatTextBubbleView : public IMChatBaseBubbleView
{
    Q_OBJECT

public:
    // No character: the largest index.
    static constexpr qsizetype kNoIndex = std::numeric_limits<qsizetype>::max();

    explicit IMChatTextBubbleView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);

    platform::ui::AttributedLabel *textLabel() const { return m_textLabel; }
    QList<platform::LinkDetector::Link> links() const { return m_links; }

    void setModel(const MessageModel &model) override;
    void layoutSubviews() override;
    static qreal heightForBubbleWithObject(const MessageModel &model);

    // Links are blue and underlined; the one holding `index` is grey.
    void highlightLinksWithIndex(qsizetype index);
    static bool isIndexInRange(qsizetype index, qsizetype start, qsizetype length);
    // The character of the text under a point of the bubble, or kNoIndex.
    qsizetype characterIndexAtPoint(const QPointF &point) const;
    void bubbleViewPressed(const QPointF &point) override;

    static QFont textLabelFont();
    static constexpr qreal kLineSpacing = 0;

private:
    platform::ui::AttributedLabel *m_textLabel = nullptr;
    QList<platform::LinkDetector::Link> m_links;
};
