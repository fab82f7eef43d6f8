#pragma once

#include <QString>
#include <QVariantMap>

namespace platform {
struct ImMessage;
}

// The chat-user cache: from an IM user name (the decimal app user id) to the app user record that
// names the user and finds the head photo ({"name", "id", "type", "updateTime"}). Records live in the
// user-defaults store under "im_chat_<name>", shared by every account on the device, and are never
// removed by the app.
//
// A record is stored only under its own id (the key's text equals the record's "id" text) and only
// with "type" 0 (teacher) or 1 (parent), so a sender cannot rewrite another user's name or photo by
// claiming that user's id in its message. Callers that take a record from a message pass the
// message's authenticated sender as the key.
//
// The bureau's records name people: a record from the bureau server (the contacts book, the user
// lookup) replaces one that came from a message, and another of the bureau's only when it is newer.
// A message's extension is the sender's own word about itself: it may fill a name the cache has no
// record of, never replace a record, and never with a change time in the future (a time that would
// win every later comparison). A record kept by an older version, whose origin is unknown, counts as
// one from a message ("im_chat_bureau_<name>" marks the bureau's).
class QVChatUserManager
{
public:
    static QVChatUserManager &sharedInstance();

    // The stored record, or an empty map.
    QVariantMap chatUserWithloginUser(const QString &loginUser) const;
    // Stores `record`, a record of the bureau server, under `loginUser` when it belongs there (see
    // above) and nothing is stored yet, the stored record did not come from the bureau, or its
    // "updateTime" (a 64-bit integer; missing or not numeric reads 0) is strictly greater than the
    // stored one's. True when it was stored.
    bool addChatUser(const QVariantMap &record, const QString &loginUser);
    void removeChatUser(const QString &loginUser);
    // Stores the extension of a received message under the message's authenticated sender (the
    // sender of a one-to-one message, the group sender otherwise) when it belongs there, nothing is
    // stored for that user yet and its "updateTime" is not in the future. True when it was stored; a
    // message without an extension stores nothing.
    bool addChatUserOfMessage(const platform::ImMessage &message);

    // Whether `record` may be stored under `loginUser`.
    static bool isRecordOfUser(const QVariantMap &record, const QString &loginUser);
    // The head photo on the school platform root, in the signed-in user's school: the parent folder
    // for "type" 1, the teacher folder otherwise, "updateTime" as the cache breaker.
    static QString headImageUrlWithUserInfo(const QVariantMap &record);

private:
    QVChatUserManager() = default;
};
