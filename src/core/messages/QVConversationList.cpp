/*
 * Stateless rules that turn the client's conversations and groups into what the list shows. A
 * conversation may lack a latest message, so each rule that reads one checks for it first and
 * falls back to time 0 or an empty text.
 */
#include "core/messages/QVConversationList.h"

#include <algorithm>

#include "core/chat/ConvertToCommonEmoticonsHelper.h"
#include "core/chat/NSDate_Category.h"
#include "platform/services/ImClient.h"

using platform::ImConversation;
using platform::ImMessage;
using platform::ImMessageBody;

QStringList QVConversationList::emptyConversationChatters(const QList<ImConversation> &conversations)
{
    QStringList chatters;
    // A chat room is listed even when it has messages; other conversations are listed only when
    // they have none.
    for (const ImConversation &conversation : conversations)
        if (!conversation.latestMessage || conversation.conversationType == ImMessage::ChatRoom)
            chatters << conversation.chatter;
    return chatters;
}

QList<ImConversation> QVConversationList::sorted(QList<ImConversation> conversations)
{
    auto timeOf = [](const ImConversation &conversation) {
        return conversation.latestMessage ? conversation.latestMessage->timestamp : 0;
    };
    // The sort must be stable to keep the client's order among equal times: A at 5, B without a
    // message, C at 9 and D at 5 become C, A, D, B. It works on the by-value parameter, so the
    // caller's list keeps its order.
    std::stable_sort(conversations.begin(), conversations.end(),
                     [&](const ImConversation &a, const ImConversation &b) { return timeOf(a) > timeOf(b); });
    return conversations;
}

QString QVConversationList::subTitleMessage(const ImConversation &conversation)
{
    if (!conversation.latestMessage || conversation.latestMessage->bodies.isEmpty())
        return QString();
    // With several bodies the last one decides: a text followed by an image shows the image label.
    // The check above ensures that there is a last one.
    const ImMessageBody &body = conversation.latestMessage->bodies.last();
    switch (body.type) {
    case ImMessageBody::Text:
        return ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body.text);
    case ImMessageBody::Image:
        return QStringLiteral("[图片]");
    case ImMessageBody::Video:
        return QStringLiteral("[视频]");
    case ImMessageBody::Location:
        return QStringLiteral("[位置]");
    case ImMessageBody::Voice:
        return QStringLiteral("[音频]");
    default:
        return QString();
    }
}

QString QVConversationList::lastMessageTime(const ImConversation &conversation)
{
    return conversation.latestMessage
               ? NSDate_Category::formattedTimeFromTimeInterval(conversation.latestMessage->timestamp)
               : QString();
}

QString QVConversationList::groupName(const QString &groupId, const platform::ImClient &client)
{
    const QList<platform::ImGroup> groups = client.groupList();
    const auto it = std::find_if(groups.begin(), groups.end(),
                                 [&](const platform::ImGroup &group) { return group.groupId == groupId; });
    // The conditional covers the whole "or": both a group that was not found and one with an empty
    // subject take the last known name. The end test comes first so that the iterator is not read
    // when nothing was found.
    return it == groups.end() || it->groupSubject.isEmpty() ? client.lastKnownGroupName(groupId)
                                                            : it->groupSubject;
}
