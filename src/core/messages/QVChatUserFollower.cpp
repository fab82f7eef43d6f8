/*
 * Connects one view callback to the chat-user cache. A record reaches the callback straight from
 * the cache, through a change notification, or from the follower's own lookup, so the callback
 * must bear being called more than once with the same record. m_userId decides which notifications
 * count.
 */
#include "core/messages/QVChatUserFollower.h"

#include "core/QVNotificationNames.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVChatUserRefresh.h"
#include "platform/foundation/NotificationCenter.h"

QVChatUserFollower::QVChatUserFollower(ShowRecord show) : m_show(std::move(show))
{
    // The observer captures this, which is why the destructor has to remove it.
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(QVNotificationNames::kChatUserDidChangeNotification),
        [this](const platform::Notification &notification) {
            if (m_userId.isEmpty() || notification.object.toString() != m_userId)
                return;
            const QVariantMap record = QVChatUserManager::sharedInstance().chatUserWithloginUser(m_userId);
            if (!record.isEmpty())
                m_show(record);
        });
}

QVChatUserFollower::~QVChatUserFollower()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool QVChatUserFollower::follow(const QString &userId)
{
    m_userId = userId;
    const QVariantMap record = QVChatUserManager::sharedInstance().chatUserWithloginUser(userId);
    if (record.isEmpty()) {
        lookUp(userId);
        return false;
    }
    // Needed on this path alone: without a cached record, lookUp() starts a new request, and that
    // cancels the earlier one itself.
    m_lookup.cancel();
    m_show(record);
    QVChatUserRefresh::sharedInstance().refreshUser(userId);
    return true;
}

void QVChatUserFollower::lookUp(const QString &userId)
{
    // m_userId stays as it was, so a direct call shows the answer without following later changes
    // of that user.
    m_lookup.requestUserInfoWithUserId(userId, [this](const QVariantMap &record) { m_show(record); });
}

void QVChatUserFollower::forget()
{
    m_userId.clear();
    m_lookup.cancel();
}
