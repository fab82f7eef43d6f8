#pragma once

#include <QString>

namespace sim {

// The wrong questions of a class course: "classesId", "courseId", "schoolId", "examId" (0 for
// homework), "question", "answer", "questionPic" and "answerPic" (1 with a picture, else 0),
// "typical" (0 or 1), "studentId" (the pupil of a parent's entry, else 0), "createUserId",
// "createUserType" (0 teacher, 1 parent), "createUserName", "createTime", "updateTime".
inline const QString kWrongCollection = QStringLiteral("wrongs");
// Comments on a question: "wrongId", "userId", "userType" (0 teacher, 1 parent), "userName",
// "toUserId" (0 for a plain comment), "toUserType" and "toUserName" for a reply, "description", "time".
inline const QString kWrongCommentCollection = QStringLiteral("wrongComments");

} // namespace sim
