#include "platform/services/ImMessageKey.h"

namespace platform {

ImMessageKey ImMessageKey::of(const ImMessage &message)
{
    // A group or room message names the room as its sender; the member who wrote it is kept apart.
    const QString &author = message.messageType == ImMessage::Chat ? message.from : message.groupSenderName;
    return ImMessageKey{message.conversationChatter, message.messageType, author, message.messageId};
}

QString ImMessageKey::text() const
{
    // Each part but the last with its length in front, so that no part's characters can shift a border.
    return QStringLiteral("%1:%2:%3%4:%5%6")
        .arg(QString::number(type), QString::number(chatter.size()), chatter, QString::number(author.size()),
             author, messageId);
}

} // namespace platform
