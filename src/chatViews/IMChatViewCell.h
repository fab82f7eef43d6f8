#pragma once

#include "chatViews/IMChatViewBaseCell.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class View;
} // namespace platform::ui

// The message row of the chat: a round head picture, the bubble of the message's kind, and for the
// user's own messages the send state left of the bubble: a spinner while sending, a retry button
// (raising kResendButtonTapEventName with the row) when pending or failed, the read mark once the
// receiver acknowledged reading; nothing while delivered and unread.
class IMChatViewCell : public IMChatViewBaseCell
{
    Q_OBJECT

public:
    IMChatViewCell(const MessageModel &model, const QString &reuseIdentifier, QWidget *parent = nullptr);

    // Only on rows of the user's own messages (null otherwise).
    platform::ui::View *activityView() const { return m_activityView; }
    platform::ui::Button *retryButton() const { return m_retryButton; }
    platform::ui::ActivityIndicatorView *activtiy() const { return m_activtiy; }
    platform::ui::Label *hasRead() const { return m_hasRead; }

    void setMessageModel(const MessageModel &model) override;
    void layoutSubviews() override;
    void retryButtonPressed();

    // The row's height for a model, without making a row.
    static qreal tableViewHeightForRowWithObject(const MessageModel &model);
    // A new bubble of the model's kind, or null for a kind without one.
    static IMChatBaseBubbleView *bubbleViewForMessageModel(const MessageModel &model);
    static qreal bubbleViewHeightForMessageModel(const MessageModel &model);

    static constexpr const char *kRetryImage = "messageSendFail.png";
    static constexpr const char *kHasReadKey = "hasRead";

private:
    void setupSubviewsForMessageModel(const MessageModel &model);
    void layoutSendState();

    platform::ui::View *m_activityView = nullptr;
    platform::ui::Button *m_retryButton = nullptr;
    platform::ui::ActivityIndicatorView *m_activtiy = nullptr;
    platform::ui::Label *m_hasRead = nullptr;
};

Q_DECLARE_METATYPE(IMChatViewCell *)
