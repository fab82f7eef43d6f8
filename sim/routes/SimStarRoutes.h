#pragma once

#include <QString>

namespace sim {

// The stars of a class: "classesId", "schoolId", "name", "description", "createTeacherId",
// "createTeacherName", "createTime", "updateTime" (milliseconds, or the empty text). A star's picture
// is drawn for a seeded record and kept as sent for a posted one.
inline const QString kStarCollection = QStringLiteral("stars");
// Comments on a star: "starId", "schoolId", "userId", "userType" (0 teacher, 1 parent), "userName",
// "time", "description".
inline const QString kStarCommentCollection = QStringLiteral("starComments");

} // namespace sim
