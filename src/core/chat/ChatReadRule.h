#pragma once

#include <QString>

#include "platform/services/ImMessage.h"

// Which received messages of a chat screen get a read acknowledgement, and when a screen marks its
// conversation read. Both wait while the app is in the background or the screen is covered.
class ChatReadRule
{
public:
    struct Screen
    {
        QString signedInUser; // the IM user name the client is signed in with
        bool appInBackground = false;
        bool invisible = false;
    };

    // A one-to-one message from someone else, not yet acknowledged, while the screen shows; a picture,
    // video or voice clip only once the user opened it (`read`).
    static bool shouldAckMessage(const platform::ImMessage &message, bool read, const Screen &screen);
    static bool shouldMarkMessageAsRead(const Screen &screen);
};
