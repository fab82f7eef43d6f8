#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

namespace sim {

class SimData;

// The homework store: homework and activities ("type" 0 or 1) of a class in "homework", the work a
// parent handed in for a child in "homeworkUploads" (one record per homework and child, with
// "homeworkId", "studentId", "studentName", "classesId", "schoolId", "description", "pic" and
// "createTime"). A homework counts as completed for a child when the child has a record there.
inline const QString kHomeworkCollection = QStringLiteral("homework");
inline const QString kHomeworkUploadCollection = QStringLiteral("homeworkUploads");
// Comments on a homework: "homeworkId", "userId", "userType" (0 teacher, 1 parent), "userName",
// "schoolId", "time", "description", "pic".
inline const QString kHomeworkCommentCollection = QStringLiteral("homeworkComments");

// The submission of `studentId` for homework `homeworkId`, when there is one.
std::optional<QJsonObject> homeworkUpload(const SimData &data, qint64 homeworkId, qint64 studentId);

} // namespace sim
