#include "core/QVSignOut.h"

#include <QSet>

#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"
#include "platform/services/PushService.h"

namespace {
const QString kImDidLoginKey = QStringLiteral("uImDidLgoin");
const QString kLastLoginDateKey = QStringLiteral("uLastLoginDate");

quint64 &signOuts()
{
    static quint64 count = 0;
    return count;
}
} // namespace

QStringList QVSignOut::removedKeys()
{
    QStringList keys;
    for (const char *key :
         {QVUserTool::kUserAllDataKey, QVUserTool::kRsessionidKey, QVUserTool::kCurrentGlobalInfoKey,
          QVUserTool::kCurrentSchoolInfoKey, QVUserTool::kCurrentEdcInfoKey,
          QVUserTool::kCurrentTeacherInfoKey, QVUserTool::kCurrentClassInfoKey,
          QVUserTool::kCurrentParentsInfoKey, QVUserTool::kCurrentStudentInfoKey,
          QVUserTool::kCurrentSchoolIdKey, QVUserTool::kCurrentUserPreInfoKey, QVUserTool::kDefaultPsdKey})
        keys << QString::fromLatin1(key);
    keys << kLastLoginDateKey;
    return keys;
}

quint64 QVSignOut::signOutCount()
{
    return signOuts();
}

void QVSignOut::clearSession()
{
    ++signOuts();
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(false, kImDidLoginKey);
    for (const QString &key : removedKeys())
        defaults.removeObjectForKey(key);
    defaults.setInteger(QVUserTool::kUserTypeSignedOut, QString::fromLatin1(QVUserTool::kCurrentUserTypeKey));
    defaults.synchronize();

    QVUserTool::removeDefaultPassword();
    platform::ImClient::instance().asyncLogoff(true, {});
    platform::PushService::instance().setTags(QSet<QString>());
}
