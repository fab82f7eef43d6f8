#pragma once

#include <QVariantMap>

// Whom the contact books may open a private chat with. A teacher record and a parent record may share
// an id (the two roles number their users apart), so the signed-in user is recognised by role and id
// together, never by the id alone.
class QVPrivateChatRule
{
public:
    QVPrivateChatRule() = delete;

    // Whether the record (a teacher's when `isTeacher`, else a parent's) is the signed-in user.
    static bool isCurrentUser(const QVariantMap &record, bool isTeacher);
    // The chat-user record the chat screen names the partner by: "updateTime", "id" and "name" as
    // texts, "type" 0 for a teacher and 1 for a parent.
    static QVariantMap chatUserRecord(const QVariantMap &record, bool isTeacher);
};
