#include "core/QVSession.h"

#include "core/QVDefaultsKeys.h"
#include "core/QVImCredential.h"
#include "core/QVUserTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"

namespace {
const QString kSessionIdField = QStringLiteral("rsessionid");

platform::UserDefaults &sessionStore()
{
    return platform::UserDefaults::standardUserDefaults();
}

QString sessionKey(const char *name)
{
    return QString::fromLatin1(name);
}

QVariantMap sessionMapOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// Every write of the session goes through here, so that no key outside the list is written.
void writeKey(const QVariant &value, const char *name)
{
    Q_ASSERT(QVSession::sessionKeys().contains(sessionKey(name)));
    sessionStore().setObject(value, sessionKey(name));
}

void removeKey(const char *name)
{
    Q_ASSERT(QVSession::sessionKeys().contains(sessionKey(name)));
    sessionStore().removeObjectForKey(sessionKey(name));
}
} // namespace

const QStringList &QVSession::sessionKeys()
{
    using namespace QVDefaultsKeys;
    static const QStringList keys = [] {
        QStringList list;
        for (const char *name :
             {kUserAllDataKey, kRsessionidKey, kCurrentGlobalInfoKey, kCurrentSchoolInfoKey,
              kCurrentEdcInfoKey, kCurrentTeacherInfoKey, kCurrentClassInfoKey, kCurrentParentsInfoKey,
              kCurrentStudentInfoKey, kCurrentSchoolIdKey, kCurrentUserPreInfoKey, kLastLoginDateKey})
            list << sessionKey(name);
        return list;
    }();
    return keys;
}

void QVSession::save(const SignIn &signIn)
{
    using namespace QVDefaultsKeys;
    platform::UserDefaults &defaults = sessionStore();
    if (signIn.identityList)
        writeKey(*signIn.identityList, kCurrentUserPreInfoKey);
    defaults.setInteger(signIn.userType, sessionKey(kCurrentUserTypeKey));
    writeKey(signIn.schoolId, kCurrentSchoolIdKey);
    saveUserInfoAfterLoginWithData(signIn.answer, signIn.userType);
    writeKey(platform::Clock::now(), kLastLoginDateKey);
    defaults.synchronize();
}

void QVSession::saveUserInfoAfterLoginWithData(const QVariantMap &data, int userType)
{
    using namespace QVDefaultsKeys;
    // The session id is kept once, where the requests read it; the IM credential only in memory.
    QVariantMap answer = data;
    writeKey(answer.take(kSessionIdField), kRsessionidKey);
    const QVariant imCredential = answer.take(QString::fromLatin1(QVImCredential::kAnswerField));
    writeKey(answer, kUserAllDataKey);
    writeKey(data.value(QStringLiteral("global")), kCurrentGlobalInfoKey);

    QVariant userId;
    if (userType == QVUserTool::kUserTypeNoSchoolRole) {
        // An account without a school role: nothing of the previous account's school, classes or
        // teacher record may stay current.
        writeKey(data.value(QStringLiteral("parents")), kCurrentParentsInfoKey);
        writeKey(QVariantList(), kCurrentStudentInfoKey);
        removeKey(kCurrentSchoolInfoKey);
        removeKey(kCurrentTeacherInfoKey);
        removeKey(kCurrentClassInfoKey);
        userId = sessionMapOf(data.value(QStringLiteral("parents"))).value(QStringLiteral("id"));
    } else {
        writeKey(data.value(QStringLiteral("school")), kCurrentSchoolInfoKey);
        const QVariant education = data.value(QStringLiteral("education"));
        // Without a bureau in the answer the one chosen on the region tab stays current.
        if (education.typeId() == QMetaType::QVariantMap)
            writeKey(education, kCurrentEdcInfoKey);
        if (userType == QVUserTool::kUserTypeTeacher) {
            const QVariant teacher = data.value(QStringLiteral("teacher"));
            writeKey(teacher, kCurrentTeacherInfoKey);
            writeKey(data.value(QStringLiteral("classes")), kCurrentClassInfoKey);
            userId = sessionMapOf(teacher).value(QStringLiteral("id"));
        } else {
            const QVariant parents = data.value(QStringLiteral("parents"));
            writeKey(parents, kCurrentParentsInfoKey);
            writeKey(data.value(QStringLiteral("student")), kCurrentStudentInfoKey);
            userId = sessionMapOf(parents).value(QStringLiteral("id"));
        }
    }
    QVUserTool::rememberLastUser(userType, userId);
    QVUserTool::setDefaultRemindSwitches();
    sessionStore().synchronize();
    // The IM account is the user id in decimal, as the IM sign-in names it.
    QVImCredential::keep(QString::number(QVUserTool::currentUserId()), imCredential);
}

bool QVSession::replaceUserRecord(const QVariantMap &record)
{
    // A record that arrives after a sign-out, or that belongs to another user than the one signed in
    // now, is the answer of a session that has ended.
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut ||
        record.value(QStringLiteral("id")).toLongLong() != QVUserTool::currentUserId())
        return false;
    writeKey(record, QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher
                         ? QVDefaultsKeys::kCurrentTeacherInfoKey
                         : QVDefaultsKeys::kCurrentParentsInfoKey);
    sessionStore().synchronize();
    return true;
}

void QVSession::followNewLoginName(const QString &loginName)
{
    const char *key = QVDefaultsKeys::kCurrentUserPreInfoKey;
    if (!sessionStore().hasKey(sessionKey(key)))
        return;
    QVariantList identities = sessionStore().arrayForKey(sessionKey(key));
    for (QVariant &identity : identities) {
        if (identity.typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap entry = identity.toMap();
        entry.insert(QStringLiteral("username"), loginName);
        identity = entry;
    }
    writeKey(identities, key);
    sessionStore().synchronize();
}

void QVSession::clear()
{
    QVImCredential::forget();
    platform::UserDefaults &defaults = sessionStore();
    for (const QString &name : sessionKeys())
        defaults.removeObjectForKey(name);
    defaults.setInteger(QVUserTool::kUserTypeSignedOut, sessionKey(QVDefaultsKeys::kCurrentUserTypeKey));
    defaults.synchronize();
}
