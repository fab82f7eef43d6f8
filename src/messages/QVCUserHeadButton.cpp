#include "messages/QVCUserHeadButton.h"

#include <QUrl>

#include "core/QVNotificationNames.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVChatUserRefresh.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Image.h"

QVCUserHeadButton::QVCUserHeadButton(QWidget *parent) : Button(parent)
{
    observeChatUsers();
}

QVCUserHeadButton::QVCUserHeadButton(const QRectF &frame, QWidget *parent) : Button(frame, parent)
{
    observeChatUsers();
}

QVCUserHeadButton::~QVCUserHeadButton()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVCUserHeadButton::observeChatUsers()
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(QVNotificationNames::kChatUserDidChangeNotification),
        [this](const platform::Notification &notification) {
            if (m_userId.isEmpty() || notification.object.toString() != m_userId)
                return;
            const QVariantMap record = QVChatUserManager::sharedInstance().chatUserWithloginUser(m_userId);
            if (!record.isEmpty())
                showHeadImageOf(record);
        });
}

void QVCUserHeadButton::setHeadImageWithUserId(const QString &userId)
{
    m_userId = userId;
    const QVariantMap record = QVChatUserManager::sharedInstance().chatUserWithloginUser(userId);
    if (record.isEmpty()) {
        requestUserInfoWithUserId(userId);
        return;
    }
    m_lookup.cancel();
    showHeadImageOf(record);
    QVChatUserRefresh::sharedInstance().refreshUser(userId);
}

void QVCUserHeadButton::requestUserInfoWithUserId(const QString &userId)
{
    m_lookup.requestUserInfoWithUserId(userId,
                                       [this](const QVariantMap &record) { showHeadImageOf(record); });
}

void QVCUserHeadButton::setImageWithoutLookup(const QImage &image)
{
    forgetUser();
    m_headImageUrl.clear();
    setImage(image, StateNormal);
}

QString QVCUserHeadButton::headImageUrlWithUserInfo(const QVariantMap &record) const
{
    return QVChatUserManager::headImageUrlWithUserInfo(record);
}

void QVCUserHeadButton::showHeadImageOf(const QVariantMap &record)
{
    m_headImageUrl = headImageUrlWithUserInfo(record);
    setImageWithUrl(QUrl(m_headImageUrl), StateNormal,
                    platform::ui::Image::named(QString::fromLatin1(kPlaceholderImageName)));
}

// The button shows no user any more: a pending lookup is dropped and a record that arrives later leaves
// the button as it is.
void QVCUserHeadButton::forgetUser()
{
    m_userId.clear();
    m_lookup.cancel();
}
