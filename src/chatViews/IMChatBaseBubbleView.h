#pragma once

#include <QPointer>
#include <QVariantMap>

#include "core/chat/MessageModel.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"

namespace platform::ui {
class ImageView;
class TapGestureRecognizer;
} // namespace platform::ui

// The base of every chat bubble: the row's model, the stretchable background of the user's own or a
// received message filling the bubble, and a tap that becomes a router event up to the chat screen.
// Subclasses fill their content in setModel (after the base's), lay it out, and raise their own event.
class IMChatBaseBubbleView : public platform::ui::View
{
    Q_OBJECT

public:
    explicit IMChatBaseBubbleView(const QRectF &frame = QRectF(), QWidget *parent = nullptr);
    ~IMChatBaseBubbleView() override;

    platform::ui::ImageView *backImageView() const { return m_backImageView; }
    const MessageModel &model() const { return m_model; }
    virtual void setModel(const MessageModel &model);
    // A slot for a transfer's progress; no bubble fills it.
    platform::ui::ProgressView *progressView() const { return m_progressView; }
    void setProgressView(platform::ui::ProgressView *view);
    void progress(double value);

    // The size of the bubble's kind for its model (IMChatRowLayout); the current size without a kind.
    QSizeF sizeThatFits(const QSizeF &size) const override;
    static qreal heightForBubbleWithObject(const MessageModel &model);
    // The background fills the bubble at every size, also the first one a bubble made empty is given.
    void layoutSubviews() override;

    platform::ui::TapGestureRecognizer *tapRecognizer() const { return m_tap; }
    // A tap at `point`, in the bubble's points; the base raises kRouterEventChatCellBubbleTapEventName.
    virtual void bubbleViewPressed(const QPointF &point);

    // The background pictures and their caps.
    static constexpr const char *kSenderBackground = "chat_sender_bg";
    static constexpr const char *kReceiverBackground = "chat_receiver_bg";

protected:
    // Raises the event with {"message": the model} plus `extra`.
    void routerEvent(const char *eventName, const QVariantMap &extra = {});

private:
    platform::ui::ImageView *m_backImageView = nullptr;
    QPointer<platform::ui::ProgressView> m_progressView;
    platform::ui::TapGestureRecognizer *m_tap = nullptr;
    MessageModel m_model;
};
