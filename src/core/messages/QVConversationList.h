#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/services/ImConversation.h"
#include "platform/services/ImGroup.h"

// The rules of the message centre's conversation list, without widgets: which conversations the list
// clears out, their order, the second line and time text of a row, and which message may name the
// partner in the chat-user cache.
class QVConversationList
{
public:
    QVConversationList() = delete;

    // The chatters of conversations without a latest message and of every chat room: the list removes
    // them (with their messages) when it opens.
    static QStringList emptyConversationChatters(const QList<platform::ImConversation> &conversations);
    // Newest latest message first; a conversation without one counts as time 0. Equal times keep the
    // client's order.
    static QList<platform::ImConversation> sorted(QList<platform::ImConversation> conversations);
    // The latest message's last body: a text with its emoji codes turned into emoji, "[图片]",
    // "[视频]", "[位置]", "[音频]"; empty for any other kind and without a latest message.
    static QString subTitleMessage(const platform::ImConversation &conversation);
    // The chat time text of the latest message; empty without one.
    static QString lastMessageTime(const platform::ImConversation &conversation);
    // Stores the partner's record from the latest message of a single chat, when the partner sent it:
    // the record goes under the conversation's chatter (the message's authenticated sender), so an
    // extension that claims another user's id names nobody, and by the cache's rule for a message's
    // extension, so it only fills a name the cache has no record of. True when a record was stored.
    static bool rememberPartner(const platform::ImConversation &conversation);
    // The name of a group conversation: the subject of its group in `groups`, the user's groups. A group
    // the user has left (or was removed from) is no longer among them, and no name of it is kept: it is
    // shown without a name.
    static QString groupName(const QString &groupId, const QList<platform::ImGroup> &groups);
};
