#include "core/messages/QVChatUserManager.h"

#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/chat/MessageModelManager.h"
#include "platform/foundation/UserDefaults.h"

namespace {

QString keyOf(const QString &loginUser)
{
    return QString::fromLatin1(QVDefaultsKeys::kImChatUserKeyPattern).arg(loginUser);
}

qint64 updateTimeOf(const QVariantMap &record)
{
    return VariantValue::integerValue(record.value(QStringLiteral("updateTime")));
}

} // namespace

QVChatUserManager &QVChatUserManager::sharedInstance()
{
    static QVChatUserManager instance;
    return instance;
}

QVariantMap QVChatUserManager::chatUserWithloginUser(const QString &loginUser) const
{
    if (loginUser.isEmpty())
        return {};
    return platform::UserDefaults::standardUserDefaults().dictionaryForKey(keyOf(loginUser));
}

bool QVChatUserManager::addChatUser(const QVariantMap &record, const QString &loginUser)
{
    if (!isRecordOfUser(record, loginUser))
        return false;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    const QString key = keyOf(loginUser);
    const QVariantMap stored = defaults.dictionaryForKey(key);
    if (!stored.isEmpty() && updateTimeOf(record) <= updateTimeOf(stored))
        return false;
    defaults.setObject(record, key);
    return true;
}

void QVChatUserManager::removeChatUser(const QString &loginUser)
{
    if (!loginUser.isEmpty())
        platform::UserDefaults::standardUserDefaults().removeObjectForKey(keyOf(loginUser));
}

bool QVChatUserManager::addChatUserOfMessage(const platform::ImMessage &message)
{
    if (message.ext.isEmpty())
        return false;
    return addChatUser(message.ext, MessageModelManager::senderName(message));
}

bool QVChatUserManager::isRecordOfUser(const QVariantMap &record, const QString &loginUser)
{
    if (loginUser.isEmpty() || VariantValue::textValue(record.value(QStringLiteral("id"))) != loginUser)
        return false;
    const QString type = VariantValue::textValue(record.value(QStringLiteral("type")));
    return type == QLatin1String("0") || type == QLatin1String("1");
}

QString QVChatUserManager::headImageUrlWithUserInfo(const QVariantMap &record)
{
    const bool isParent = VariantValue::integerValue(record.value(QStringLiteral("type"))) == 1;
    return QVUserTool::userPhotoUrlWithSchoolId(
        QVUserTool::currentSchoolId(), VariantValue::integerValue(record.value(QStringLiteral("id"))),
        VariantValue::textValue(record.value(QStringLiteral("updateTime"))), !isParent);
}
