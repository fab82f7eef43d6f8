#pragma once

#include "core/chat/MessageModel.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui
class IMChatBaseBubbleView;

// The base row of a chat message: the sender's 60-point head picture (a tap raises
// kRouterEventChatHeadImageTapEventName) and, in group chats, the sender's name. A row is made for one
// model's side and kind (its reuse identifier) and later only given other models of the same kind.
class IMChatViewBaseCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    IMChatViewBaseCell(const MessageModel &model, const QString &reuseIdentifier, QWidget *parent = nullptr);
    ~IMChatViewBaseCell() override;

    platform::ui::ImageView *headImageView() const { return m_headImageView; }
    platform::ui::Label *nameLabel() const { return m_nameLabel; }
    IMChatBaseBubbleView *bubbleView() const { return m_bubbleView; }
    const MessageModel &messageModel() const { return m_messageModel; }
    virtual void setMessageModel(const MessageModel &model);

    // "MessageCell", then "Sender" or "Receiver", then the kind ("Text", "Image", "Video", "Location",
    // "Audio"; nothing for another kind).
    static QString cellIdentifierForMessageModel(const MessageModel &model);
    static qreal tableViewHeightForRowWithObject(const MessageModel &model);

    void headImagePressed();
    void layoutSubviews() override;

    static constexpr const char *kHeadPlaceholderImage = "chatListCellHead";

protected:
    void setBubbleView(IMChatBaseBubbleView *bubble) { m_bubbleView = bubble; }

private:
    platform::ui::ImageView *m_headImageView = nullptr;
    platform::ui::Label *m_nameLabel = nullptr;
    IMChatBaseBubbleView *m_bubbleView = nullptr;
    MessageModel m_messageModel;
    bool m_isSender = false;
};
