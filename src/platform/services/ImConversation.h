#pragma once

#include <optional>

#include <QString>

#include "platform/services/ImMessage.h"

namespace platform {

// A conversation the client keeps for the signed-in user: one peer, group or chat room.
struct ImConversation
{
    QString chatter;
    int conversationType = ImMessage::Chat;
    int unreadMessagesCount = 0;
    std::optional<ImMessage> latestMessage;
};

} // namespace platform
