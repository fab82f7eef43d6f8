#pragma once

#include <QJsonObject>
#include <QString>

namespace sim {

class SimServer;
struct SimSession;

// Comments on a class broadcast: "broadcastId", "schoolId", "createUserId", "createUserType" (0
// teacher, 1 parent), "createUserName", "createUserUpdateTime", "createTime", "description".
inline const QString kBroadcastCommentCollection = QStringLiteral("broadcastComments");
// Receipts of broadcasts share the notices' receipts: "type" "broadcast", "dataId" (the broadcast),
// "userId", "userType" and "userName" of the signer.
inline const QString kBroadcastSignCollection = QStringLiteral("noticeSigns");

// A teacher of the class, or a parent with a child in it.
bool broadcastTeacherOfClass(const SimServer &server, const SimSession &session, qint64 classId);
bool broadcastMemberOfClass(const SimServer &server, const SimSession &session, qint64 classId);
bool broadcastParentOfClass(const SimServer &server, const SimSession &session, qint64 classId);
// Whether the session's user signed broadcast `broadcastId`.
bool broadcastSignedBy(const SimServer &server, const SimSession &session, qint64 broadcastId);
// A broadcast as the app reads it: the stored record with "createTeacherName", "pic", "voiceLength"
// (0 when the record has none) and "signed" for the session's user.
QJsonObject broadcastAnswer(const SimServer &server, const SimSession &session, QJsonObject broadcast);
// Removes a broadcast's comments and receipts (the broadcast itself is the caller's).
void removeBroadcastTraces(SimServer &server, qint64 broadcastId);

} // namespace sim
