#pragma once

#include <QVariantList>
#include <QVariantMap>

#include "core/QVDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"

namespace resource_session {

// Stores a signed-in identity the way the session does: a teacher (user type 0) with its teacher
// type and classes, or a parent (user type 1) with one child in class 1011.
inline void signInAs(int userType, qint64 userId, int teacherType = 0, qint64 schoolId = 101)
{
    platform::UserDefaults &store = support::defaults();
    store.setInteger(userType, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    store.setInteger(schoolId, QString::fromLatin1(QVDefaultsKeys::kCurrentSchoolIdKey));
    store.setInteger(0, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    if (userType == 0) {
        store.setObject(QVariantMap{{"id", userId}, {"type", teacherType}},
                        QString::fromLatin1(QVDefaultsKeys::kCurrentTeacherInfoKey));
        store.setObject(QVariantList{QVariantMap{{"id", 1011}, {"name", "一年级(1)班"}}},
                        QString::fromLatin1(QVDefaultsKeys::kCurrentClassInfoKey));
    } else {
        store.setObject(QVariantMap{{"id", userId}},
                        QString::fromLatin1(QVDefaultsKeys::kCurrentParentsInfoKey));
        store.setObject(QVariantList{QVariantMap{{"id", 4001}, {"classesId", 1011}}},
                        QString::fromLatin1(QVDefaultsKeys::kCurrentStudentInfoKey));
    }
}

} // namespace resource_session
