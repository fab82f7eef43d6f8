#pragma once

#include <QString>

namespace platform {

// A chat room: a public room that users join and leave; its messages have the room's id as chatter.
struct ImChatroom
{
    QString chatroomId;
    QString chatroomSubject;
};

} // namespace platform
