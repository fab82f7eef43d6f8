/*
 * Keeps chat-user records in the user defaults under two keys per user: the record itself and a
 * mark that it came from the bureau. Reading demands the mark, and writing checks the record's
 * identity and age before it sets both keys and announces the change. The static helpers judge or
 * read a record without touching the store.
 */
#include "core/messages/QVChatUserManager.h"

#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace {

QString keyOf(const QString &loginUser)
{
    return QString::fromLatin1(QVDefaultsKeys::kImChatUserKeyPattern).arg(loginUser);
}

QString bureauMarkOf(const QString &loginUser)
{
    return QString::fromLatin1(QVDefaultsKeys::kImChatUserFromBureauKeyPattern).arg(loginUser);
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
    const platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    if (!defaults.boolForKey(bureauMarkOf(loginUser)))
        return {};
    return defaults.dictionaryForKey(keyOf(loginUser));
}

bool QVChatUserManager::addChatUser(const QVariantMap &record, const QString &loginUser)
{
    if (!isRecordOfUser(record, loginUser))
        return false;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    const QString key = keyOf(loginUser);
    const QVariantMap stored = defaults.dictionaryForKey(key);
    const bool storedIsBureaus = defaults.boolForKey(bureauMarkOf(loginUser));
    // Age counts only against a marked record. With a marked record of updateTime 100, a new one
    // of 100 is refused and one of 101 is stored; an unmarked record of 500 gives way even to 100.
    if (!stored.isEmpty() && storedIsBureaus && updateTimeOf(record) <= updateTimeOf(stored))
        return false;
    // Record and mark are both written before the notification, since an observer such as
    // QVChatUserFollower reads the cache again when it hears of the change.
    defaults.setObject(record, key);
    defaults.setBool(true, bureauMarkOf(loginUser));
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(QVNotificationNames::kChatUserDidChangeNotification), loginUser);
    return true;
}

void QVChatUserManager::removeChatUser(const QString &loginUser)
{
    if (loginUser.isEmpty())
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    // The mark goes with the record, so neither key outlives the other. No notification is posted,
    // and views keep what they show.
    defaults.removeObjectForKey(keyOf(loginUser));
    defaults.removeObjectForKey(bureauMarkOf(loginUser));
}

bool QVChatUserManager::isRecordOfUser(const QVariantMap &record, const QString &loginUser)
{
    // The ids are compared as text, not as numbers: a record whose id reads "7" does not belong
    // under "007".
    if (loginUser.isEmpty() || VariantValue::textValue(record.value(QStringLiteral("id"))) != loginUser)
        return false;
    // Also compared as text. Read with integerValue, a missing type would become 0 and pass for a
    // teacher.
    const QString type = VariantValue::textValue(record.value(QStringLiteral("type")));
    return type == QLatin1String("0") || type == QLatin1String("1");
}

QString QVChatUserManager::headImageUrlWithUserInfo(const QVariantMap &record)
{
    const bool isParent = VariantValue::integerValue(record.value(QStringLiteral("type"))) == 1;
    // The last argument is true for the teacher folder, so a record without a numeric type, which
    // reads 0, gets a teacher's photo address.
    return QVUserTool::userPhotoUrlWithSchoolId(
        QVUserTool::currentSchoolId(), VariantValue::integerValue(record.value(QStringLiteral("id"))),
        VariantValue::textValue(record.value(QStringLiteral("updateTime"))), !isParent);
}
