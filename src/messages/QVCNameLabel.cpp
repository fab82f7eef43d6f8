#include "messages/QVCNameLabel.h"

#include "core/QVNotificationNames.h"
#include "core/VariantValue.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVChatUserRefresh.h"
#include "platform/foundation/NotificationCenter.h"

QVCNameLabel::QVCNameLabel(QWidget *parent) : Label(parent)
{
    observeChatUsers();
}

QVCNameLabel::QVCNameLabel(const QRectF &frame, QWidget *parent) : Label(frame, parent)
{
    observeChatUsers();
}

QVCNameLabel::~QVCNameLabel()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVCNameLabel::observeChatUsers()
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QLatin1String(QVNotificationNames::kChatUserDidChangeNotification),
        [this](const platform::Notification &notification) {
            if (m_userId.isEmpty() || notification.object.toString() != m_userId)
                return;
            const QVariantMap record = QVChatUserManager::sharedInstance().chatUserWithloginUser(m_userId);
            if (!record.isEmpty())
                setText(VariantValue::textValue(record.value(QStringLiteral("name"))));
        });
}

void QVCNameLabel::setUserNameWithUserId(const QString &userId)
{
    m_userId = userId;
    const QVariantMap record = QVChatUserManager::sharedInstance().chatUserWithloginUser(userId);
    if (record.isEmpty()) {
        setText(QString());
        requestUserInfoWithUserId(userId);
        return;
    }
    m_lookup.cancel();
    setText(VariantValue::textValue(record.value(QStringLiteral("name"))));
    QVChatUserRefresh::sharedInstance().refreshUser(userId);
}

void QVCNameLabel::requestUserInfoWithUserId(const QString &userId)
{
    m_lookup.requestUserInfoWithUserId(userId, [this](const QVariantMap &record) {
        setText(VariantValue::textValue(record.value(QStringLiteral("name"))));
    });
}

void QVCNameLabel::setNameWithoutLookup(const QString &name)
{
    forgetUser();
    setText(name);
}

void QVCNameLabel::forgetUser()
{
    m_userId.clear();
    m_lookup.cancel();
}
