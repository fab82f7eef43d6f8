#pragma once

#include <optional>

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace sim {

class SimData;
class SimServer;

// User types of the sign-in protocol.
inline constexpr int kTeacherUser = 0;
inline constexpr int kParentUser = 1;
inline constexpr int kNoSchoolRoleUser = -100;

// The identities of an account as the first sign-in step lists them: teacher identities by
// school, then one parent identity per school of the account's children. Fields "type",
// "schoolId", "username", "schoolName", "name".
QJsonArray signInIdentities(const SimData &data, const QString &username);

// Opens a session for `username` signed in as the identity (userType, schoolId) and returns the
// sign-in answer, the same the second step gives. `schoolId` is ignored for kNoSchoolRoleUser.
// Checks no password: the routes check it first, and tests use this to start signed in.
// None, with the reason in `refusal`, when the account holds no such identity.
std::optional<QJsonObject> openSession(SimServer &server, const QString &username, int userType,
                                       qint64 schoolId, QString *refusal = nullptr);

} // namespace sim
