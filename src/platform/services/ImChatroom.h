#pragma once

#include <QString>

namespace platform {

// A chat room: a public room that users join and leave; its messages have the room's id as chatter.
struct ImChatroom
{
    // Why the user is no longer in a chat room.
    enum RemovalReason { RemovedByModerator = 0 };

    QString chatroomId;
    QString chatroomSubject;
};

} // namespace platform
