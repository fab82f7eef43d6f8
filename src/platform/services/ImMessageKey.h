#pragma once

#include <QHashFunctions>
#include <QString>

#include "platform/services/ImMessage.h"

namespace platform {

// What makes a message this message: its conversation, who wrote it there and the id its writer gave
// it. An id is the writer's choice, so another writer (or the same id in another conversation) names
// another message, which neither stands for this one nor replaces it.
struct ImMessageKey
{
    QString chatter;
    int type = ImMessage::Chat;
    QString author; // the sender of a one-to-one message, the member who sent a group or room message
    QString messageId;

    static ImMessageKey of(const ImMessage &message);
    // One text for the whole key that no other key has: a name made from it (a file's, say) is this
    // message's alone.
    QString text() const;

    bool operator==(const ImMessageKey &) const = default;
};

inline size_t qHash(const ImMessageKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.chatter, key.type, key.author, key.messageId);
}

} // namespace platform
