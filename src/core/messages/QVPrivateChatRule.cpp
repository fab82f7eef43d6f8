/*
 * Compares contact records with the signed-in user and reduces them to what a chat partner needs;
 * in both, the caller's isTeacher flag decides the role, not the record.
 */
#include "core/messages/QVPrivateChatRule.h"

#include "core/QVUserTool.h"
#include "core/VariantValue.h"

bool QVPrivateChatRule::isCurrentUser(const QVariantMap &record, bool isTeacher)
{
    const int role = isTeacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent;
    // A teacher record with id 7 is not the signed-in parent with id 7, and a user of another type
    // matches no record.
    return QVUserTool::currentUserType() == role &&
           VariantValue::integerValue(record.value(QStringLiteral("id"))) == QVUserTool::currentUserId();
}

QVariantMap QVPrivateChatRule::chatUserRecord(const QVariantMap &record, bool isTeacher)
{
    return {
        {QStringLiteral("updateTime"), VariantValue::textValue(record.value(QStringLiteral("updateTime")))},
        {QStringLiteral("id"), VariantValue::textValue(record.value(QStringLiteral("id")))},
        {QStringLiteral("name"), VariantValue::textValue(record.value(QStringLiteral("name")))},
        {QStringLiteral("type"), isTeacher ? 0 : 1}};
}
