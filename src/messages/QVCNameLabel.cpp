#include "messages/QVCNameLabel.h"

#include "core/VariantValue.h"
#include "core/messages/QVChatUserManager.h"

QVCNameLabel::QVCNameLabel(QWidget *parent) : Label(parent) {}

QVCNameLabel::QVCNameLabel(const QRectF &frame, QWidget *parent) : Label(frame, parent) {}

void QVCNameLabel::setUserNameWithUserId(const QString &userId)
{
    const QVariantMap record = QVChatUserManager::sharedInstance().chatUserWithloginUser(userId);
    if (record.isEmpty()) {
        setText(QString());
        requestUserInfoWithUserId(userId);
        return;
    }
    m_lookup.cancel();
    setText(VariantValue::textValue(record.value(QStringLiteral("name"))));
}

void QVCNameLabel::requestUserInfoWithUserId(const QString &userId)
{
    m_lookup.requestUserInfoWithUserId(userId, [this](const QVariantMap &record) {
        setText(VariantValue::textValue(record.value(QStringLiteral("name"))));
    });
}

void QVCNameLabel::setNameWithoutLookup(const QString &name)
{
    m_lookup.cancel();
    setText(name);
}
