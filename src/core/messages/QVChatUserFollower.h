#pragma once

#include <functional>

#include <QString>
#include <QVariantMap>

#include "core/messages/QVChatUserLookup.h"

// What a view that shows one chat user (a name, a head photo) shares: it follows the user it was last
// given. A cached record (the bureau's, in the chat-user cache) is shown at once and asked of the bureau
// once a session all the same; an uncached one is looked up. A newer record that the cache takes is shown
// too. Following another user, or none, drops the lookup still pending for the earlier one, so a reused
// row never shows the previous user's record.
class QVChatUserFollower
{
public:
    using ShowRecord = std::function<void(const QVariantMap &record)>;

    explicit QVChatUserFollower(ShowRecord show);
    ~QVChatUserFollower();
    QVChatUserFollower(const QVChatUserFollower &) = delete;
    QVChatUserFollower &operator=(const QVChatUserFollower &) = delete;

    // Follows `userId`: shows its cached record and answers true, or starts its lookup and answers false.
    bool follow(const QString &userId);
    // Looks `userId` up, showing the record it answers with.
    void lookUp(const QString &userId);
    // Follows no user any more: a pending lookup is dropped and a later record changes nothing.
    void forget();

private:
    ShowRecord m_show;
    QVChatUserLookup m_lookup;
    QString m_userId;
};
