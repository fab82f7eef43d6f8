#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/services/ImConversation.h"
#include "platform/services/ImGroup.h"

namespace platform {
class ImClient;
}

// The rules of the message centre's conversation list, without widgets: which conversations the list
// clears out, their order, and the second line and time text of a row. No message names the partner:
// the row's name and photo come from the bureau (QVCNameLabel, QVCUserHeadButton).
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
    // The name of a group conversation: the subject of its group among `client`'s groups (the user's); a
    // group the user has left (or was removed from) is no longer among them, and is shown with the last
    // name the device kept of it.
    static QString groupName(const QString &groupId, const platform::ImClient &client);
};
