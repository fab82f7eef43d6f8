/*
 * Turns two differently named comment records into one set of row values and decides who may
 * delete the comment. A Fields table names the keys, and read works through it without knowing
 * which shape it has. The photo address and the delete rule then use only the values read, so a
 * further record shape needs just another table.
 */
#include "core/feed/QVCommentRowInfo.h"

#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"

namespace {
QVariant commentRowValue(const QVariantMap &record, const char *key)
{
    return record.value(QString::fromLatin1(key));
}
} // namespace

const QVCommentRowInfo::Fields &QVCommentRowInfo::broadcastFields()
{
    // Filled by position, so the names must keep the order in which Fields declares its members.
    static const Fields fields{"schoolId",       "createUserId", "createUserType", "createUserUpdateTime",
                               "createUserName", "createTime",   "description"};
    return fields;
}

const QVCommentRowInfo::Fields &QVCommentRowInfo::starFields()
{
    // "time" stands twice because this shape uses one field both for the photo's time and for the
    // time shown.
    static const Fields fields{"schoolId", "userId", "userType", "time", "userName", "time", "description"};
    return fields;
}

QVCommentRowInfo QVCommentRowInfo::read(const QVariantMap &record, const Fields &fields)
{
    QVCommentRowInfo info;
    info.schoolId = VariantValue::integerValue(commentRowValue(record, fields.schoolId));
    info.authorId = VariantValue::integerValue(commentRowValue(record, fields.authorId));
    // Only the parent role is tested, so any other number counts as a teacher.
    info.authorIsTeacher =
        VariantValue::integerValue(commentRowValue(record, fields.authorRole)) != kParentRole;
    info.pictureTime = VariantValue::textValue(commentRowValue(record, fields.pictureTime));
    info.name = VariantValue::textValue(commentRowValue(record, fields.name));
    info.timeText = TimeSeparate::timeAllWithTimeIntervalSince1970(
        VariantValue::doubleValue(commentRowValue(record, fields.time)));
    info.text = VariantValue::textValue(commentRowValue(record, fields.text));
    return info;
}

QString QVCommentRowInfo::pictureUrl() const
{
    return QVUserTool::userPhotoUrlWithSchoolId(schoolId, authorId, pictureTime, authorIsTeacher);
}

bool QVCommentRowInfo::showsDeleteFor(int userType, qint64 userId) const
{
    if (userType == QVUserTool::kUserTypeTeacher)
        return true;
    // Anybody but a teacher wrote as a parent.
    return authorId == userId && !authorIsTeacher;
}

bool QVCommentRowInfo::showsDelete() const
{
    return showsDeleteFor(QVUserTool::currentUserType(), QVUserTool::currentUserId());
}
