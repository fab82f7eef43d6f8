#pragma once

#include "platform/services/ImConversation.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}
class QVCNameLabel;
class QVCUserHeadButton;

// A row of the conversation list: the partner's photo and name (the system messages and groups have
// their own), the latest message, its time and the unread badge.
class QVChatGroupCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVChatGroupCell";
    static constexpr qreal kRowHeight = 70;
    static constexpr const char *kSystemChatter = "0";
    static constexpr const char *kSystemName = "系统消息";

    explicit QVChatGroupCell(const QString &reuseIdentifier = QString::fromLatin1(kReuseIdentifier),
                             QWidget *parent = nullptr);

    QVCUserHeadButton *headImageButton() const { return m_headImageButton; }
    QVCNameLabel *nameLabel() const { return m_nameLabel; }
    platform::ui::Label *lastMessageLabel() const { return m_lastMessageLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    // The badge now shown, or none.
    platform::ui::Label *badgeLabel() const;

    void setViewWithConversation(const platform::ImConversation &conversation);
    // Removes the badge and, for a count other than 0, shows a new one at the row's right.
    void setBadge(qint64 count);

    void layoutSubviews() override;

private:
    QVCUserHeadButton *m_headImageButton = nullptr;
    QVCNameLabel *m_nameLabel = nullptr;
    platform::ui::Label *m_lastMessageLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
};
