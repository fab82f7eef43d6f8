#pragma once

#include "core/chat/MessageModel.h"

namespace platform {
class ImClient;
}

// Turns an IM message into its row model, from the first body. The message is the signed-in user's
// own when its authenticated sender (the sender of a one-to-one message, the group sender of a group
// or chat-room message) is the user name the client is signed in with; the extension's claims play
// no part. A voice message without any extension gets {"isPlayed": false}, stored through the client,
// so the played mark can later be kept in the same dictionary.
class MessageModelManager
{
public:
    static MessageModel modelWithMessage(platform::ImMessage &message);
    static MessageModel modelWithMessage(platform::ImMessage &message, platform::ImClient &client);
    // The authenticated sender's IM user name.
    static QString senderName(const platform::ImMessage &message);
};
