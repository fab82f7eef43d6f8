#pragma once

#include <QString>
#include <QVariantMap>

// The chat-user cache: from an IM user name (the decimal app user id) to the app user record that
// names the user and finds the head photo ({"name", "id", "type", "updateTime"}). Records live in the
// user-defaults store under "im_chat_<name>", shared by every account on the device, and are never
// removed by the app.
//
// Only the bureau's records name people: those of the contacts book, the class members and the user
// lookup ("im_chat_bureau_<name>" marks them). A message's extension is the sender's own word about
// itself and is never stored: a peer could name itself anything ("青川市教育局(官方)") and claim the
// teacher type. A record kept by an older version without the mark may be such a peer's word, so it
// is not given out, and any record of the bureau replaces it; among the bureau's records the newer
// "updateTime" wins. A record is stored only under its own id (the key's text equals the record's
// "id" text) and only with "type" 0 (teacher) or 1 (parent).
class QVChatUserManager
{
public:
    static QVChatUserManager &sharedInstance();

    // The stored record of the bureau, or an empty map.
    QVariantMap chatUserWithloginUser(const QString &loginUser) const;
    // Stores `record`, a record of the bureau server, under `loginUser` when it belongs there (see
    // above) and nothing of the bureau's is stored yet, or its "updateTime" (a 64-bit integer; missing
    // or not numeric reads 0) is strictly greater than the stored one's. A stored record is announced
    // with QVNotificationNames::kChatUserDidChangeNotification (object: `loginUser`). True when it was
    // stored.
    bool addChatUser(const QVariantMap &record, const QString &loginUser);
    void removeChatUser(const QString &loginUser);

    // Whether `record` may be stored under `loginUser`.
    static bool isRecordOfUser(const QVariantMap &record, const QString &loginUser);
    // The head photo on the school platform root, in the signed-in user's school: the parent folder
    // for "type" 1, the teacher folder otherwise, "updateTime" as the cache breaker.
    static QString headImageUrlWithUserInfo(const QVariantMap &record);

private:
    QVChatUserManager() = default;
};
