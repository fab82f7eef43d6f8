/*
 * Shows one conversation as a table row: head picture, name, last message, time and unread badge.
 * The constructor creates the lasting subviews, layoutSubviews places them, and
 * setViewWithConversation fills them, choosing between a fixed name and picture and ones that
 * follow a user. The badge alone is not lasting: it is deleted and made anew at each filling, and
 * is found by its tag, not through a member.
 */
#include "messages/QVChatGroupCell.h"

#include "core/messages/QVConversationList.h"
#include "messages/QVCNameLabel.h"
#include "messages/QVCUserHeadButton.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVBadgeLabel.h"
#include "widgets/QVLook.h"

using namespace platform::ui;
using platform::ImConversation;

namespace {
constexpr qreal kChatGroupHeadSize = 50;
constexpr qreal kChatGroupMargin = 10;
// Margin, head and margin again: 10 + 50 + 10 puts the texts at x = 70.
constexpr qreal kChatGroupTextX = kChatGroupMargin * 2 + kChatGroupHeadSize;
constexpr qreal kChatGroupTimeWidth = 110;
constexpr qreal kChatGroupBadgeRight = 30;
constexpr qreal kChatGroupBadgeY = 35;
} // namespace

QVChatGroupCell::QVChatGroupCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    setSelectionStyle(SelectionStyle::Gray);
    m_headImageButton = new QVCUserHeadButton();
    m_headImageButton->setCornerRadius(kChatGroupHeadSize / 2);
    m_headImageButton->setClipsToBounds(true);
    // The head takes no touches of its own, so a tap on it can count as a tap on the row.
    m_headImageButton->setUserInteractionEnabled(false);
    contentView()->addSubview(m_headImageButton);

    m_nameLabel = new QVCNameLabel();
    m_nameLabel->setFont(QVLook::textFont());
    m_nameLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_nameLabel);

    m_lastMessageLabel = new Label();
    m_lastMessageLabel->setFont(Label::systemFont(13));
    m_lastMessageLabel->setTextColor(Qt::gray);
    contentView()->addSubview(m_lastMessageLabel);

    m_timeLabel = new Label();
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(Qt::gray);
    m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentView()->addSubview(m_timeLabel);
}

void QVChatGroupCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal width = contentView()->bounds().width();
    m_headImageButton->setFrame(
        QRectF(kChatGroupMargin, kChatGroupMargin, kChatGroupHeadSize, kChatGroupHeadSize));
    m_timeLabel->setFrame(
        QRectF(width - kChatGroupMargin - kChatGroupTimeWidth, 10, kChatGroupTimeWidth, 22));
    // The name ends 4 points before the time: at a width of 320 it runs from 70 to 196, and the
    // time starts at 200.
    m_nameLabel->setFrame(
        QRectF(kChatGroupTextX, 10, width - kChatGroupTextX - kChatGroupTimeWidth - 14, 22));
    m_lastMessageLabel->setFrame(QRectF(kChatGroupTextX, 38, width - kChatGroupTextX - 40, 20));
}

// Null when the conversation has nothing unread, because no badge exists then.
Label *QVChatGroupCell::badgeLabel() const
{
    return qobject_cast<Label *>(contentView()->viewWithTag(QVBadgeLabel::kTag));
}

void QVChatGroupCell::setViewWithConversation(const ImConversation &conversation)
{
    // Checked before the conversation type, so the system chatter gets its fixed name and symbol
    // whatever type its conversation carries.
    if (conversation.chatter == QLatin1String(kSystemChatter)) {
        m_nameLabel->setNameWithoutLookup(QString::fromUtf8(kSystemName));
        m_headImageButton->setImageWithoutLookup(Image::named(QStringLiteral("symbol")));
    } else if (conversation.conversationType == platform::ImMessage::GroupChat) {
        // Always set, and never replaced by a lookup for a user the reused row showed before (the same
        // holds for the picture).
        m_nameLabel->setNameWithoutLookup(
            QVConversationList::groupName(conversation.chatter, platform::ImClient::instance()));
        m_headImageButton->setImageWithoutLookup(Image::named(QStringLiteral("ChatGroup")));
    } else {
        m_nameLabel->setUserNameWithUserId(conversation.chatter);
        m_headImageButton->setHeadImageWithUserId(conversation.chatter);
    }
    m_lastMessageLabel->setText(QVConversationList::subTitleMessage(conversation));
    m_timeLabel->setText(QVConversationList::lastMessageTime(conversation));
    setBadge(conversation.unreadMessagesCount);
}

void QVChatGroupCell::setBadge(qint64 count)
{
    // The old badge goes first, even when the new count is 0; otherwise a reused row would keep
    // the last conversation's number or gather several badges under one tag.
    if (QWidget *old = contentView()->viewWithTag(QVBadgeLabel::kTag))
        delete old;
    if (count == 0)
        return;
    auto *badge = new QVBadgeLabel(QRectF(0, 0, 20, 20), count);
    // The badge's size is read back after construction, and only its position is changed.
    const QRectF frame = badge->frame();
    // The x comes from the screen's width, not the content view's: on a 320-point screen the
    // badge's left edge is at 290. layoutSubviews does not move it.
    badge->setFrame(QRectF(UtilityFunc::mainScreenSize().width() - kChatGroupBadgeRight, kChatGroupBadgeY,
                           frame.width(), frame.height()));
    contentView()->addSubview(badge);
}
