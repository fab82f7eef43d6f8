/*
 * Settles read acknowledgements by ruling a message out test by test; the screen test is shared
 * with marking the whole conversation read.
 */
#include "core/chat/ChatReadRule.h"

#include "core/chat/MessageModelManager.h"

bool ChatReadRule::shouldAckMessage(const platform::ImMessage &message, bool read, const Screen &screen)
{
    if (message.messageType != platform::ImMessage::Chat || message.isReadAcked)
        return false;
    if (MessageModelManager::senderName(message) == screen.signedInUser)
        return false;
    if (!shouldMarkMessageAsRead(screen))
        return false;
    const int kind = message.firstBodyType();
    const bool opened = kind == platform::ImMessageBody::Image || kind == platform::ImMessageBody::Video ||
                        kind == platform::ImMessageBody::Voice;
    // A voice clip with `read` false gives false; a text gives true whatever `read` says.
    return !opened || read;
}

bool ChatReadRule::shouldMarkMessageAsRead(const Screen &screen)
{
    return !screen.appInBackground && !screen.invisible;
}
