#pragma once

#include <optional>

#include <QJsonObject>
#include <QString>

namespace sim {

class SimData;
class SimServer;
struct SimRequest;
struct SimSession;

// The homework store: homework and activities ("type" 0 or 1) of a class in "homework", the work a
// parent handed in for a child in "homeworkUploads" (one record per homework and child, with
// "homeworkId", "studentId", "studentName", "classesId", "schoolId", "description", "pic" and
// "createTime"). A homework counts as completed for a child when the child has a record there.
inline const QString kHomeworkCollection = QStringLiteral("homework");
inline const QString kHomeworkUploadCollection = QStringLiteral("homeworkUploads");
// Comments on a homework: "homeworkId", "userId", "userType" (0 teacher, 1 parent), "userName",
// "schoolId", "time", "description", "pic".
inline const QString kHomeworkCommentCollection = QStringLiteral("homeworkComments");

// Whether the session's user teaches class `classId`, and whether it teaches it or is the parent of a
// child in it.
bool sessionTeachesClass(const SimServer &server, const SimSession &session, qint64 classId);
bool sessionBelongsToClass(const SimServer &server, const SimSession &session, qint64 classId);

// Reads a multipart post as the app's upload sends it: text fields only of `fields`, one empty
// "typeControl" part, and under "image" either one empty part (no picture) or one JPEG part "0.png" of
// type image/jpeg, which goes to `picture`. The reason when the body is not that.
std::optional<QString> readUploadParts(const SimRequest &request, const QStringList &fields,
                                       QByteArray *picture);

// The submission of `studentId` for homework `homeworkId`, when there is one.
std::optional<QJsonObject> homeworkUpload(const SimData &data, qint64 homeworkId, qint64 studentId);

} // namespace sim
