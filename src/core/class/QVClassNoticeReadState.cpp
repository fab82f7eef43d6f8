/*
 * Answers from the record and the viewer alone, through early returns, so the first rule that fits
 * decides; currentViewer() supplies the viewer from the session.
 */
#include "core/class/QVClassNoticeReadState.h"

#include "core/QVUserTool.h"
#include "core/VariantValue.h"

bool QVClassNoticeReadState::isRead(const QVariantMap &record, const Viewer &viewer)
{
    if (viewer.teacherType == QVUserTool::kTeacherTypeSchoolAdministrator)
        return true;
    const QVariant author = record.value(QStringLiteral("createUserId"));
    // The validity check keeps a record without an author from matching on whatever number a
    // missing value converts to.
    if (author.isValid() && VariantValue::integerValue(author) == viewer.userId)
        return true;
    const bool receiptAsked = VariantValue::integerValue(record.value(QStringLiteral("sign"))) != 0;
    const bool signedAlready = VariantValue::integerValue(record.value(QStringLiteral("signed"))) != 0;
    if (!receiptAsked || signedAlready)
        return true;
    const bool broadcast =
        VariantValue::textValue(record.value(QStringLiteral("type"))) == QLatin1String("broadcast");
    // Only a record with a receipt still owed gets this far.
    return broadcast && viewer.userType == QVUserTool::kUserTypeTeacher;
}

QVClassNoticeReadState::Viewer QVClassNoticeReadState::currentViewer()
{
    return Viewer{QVUserTool::currentUserType(), QVUserTool::currentTeacherType(),
                  QVUserTool::currentUserId()};
}
