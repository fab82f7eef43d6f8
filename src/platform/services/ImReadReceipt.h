#pragma once

#include <QString>

namespace platform {

// The receiver of a message has read it: `chatId` is the id of that message.
struct ImReadReceipt
{
    QString chatId;
    QString from; // who read it
    QString to;
};

} // namespace platform
