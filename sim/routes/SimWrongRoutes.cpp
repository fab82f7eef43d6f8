// The wrong-question book of a class course (school root, session required):
//   GET rest/wrong (page, rows, classesId, courseId; typical, examId, teacherId, studentId each
//        optional): the class's questions of the course, newest first; a teacher of the class or a
//        parent with a child in it. "teacherId" keeps a teacher's entries, "studentId" a pupil's.
//   GET rest/wrong/{id}: one question with its "commentList", oldest first
//   POST rest/wrong multipart (question, answer, courseId, typical, classesId, examId?, studentId?,
//        the empty "typeControl" part, the groups "question_image" and "answer_image", each one JPEG
//        or one empty part): a teacher of the class (no "studentId"), or a parent for an own child of
//        the class, whose question is never typical
//   PUT rest/wrong/{id} multipart (typical 0 or 1, the empty "typeControl" part): the class's teachers
//   DELETE rest/wrong/{id}: the class's teachers or the question's author; its comments go with it
//   POST rest/wrongComment/{wrongId} (description of 1 to 256 characters; toUserType, toUserId and
//        toUserName for a reply; studentId, an own child of the class, for a parent): a class member
//   DELETE rest/wrongComment/{wrongId}/{commentId}: the comment's author only (id and user type)
//   GET rest/courseWrong (examId, studentId, courseId, page, rows): the questions of one exam, with
//        "title" and "description"; "studentId" 0 (a teacher of the class) the whole class's, else
//        the pupil's, for the class's teachers and the pupil's parents
//   DELETE rest/courseWrong/{id}: as DELETE rest/wrong/{id}
// Pictures: "file/<schoolId>/course/<courseId>/wrong/<id>_question.jpg", "<id>_answer.jpg" and their
// "@l.jpg" forms; drawn for a seeded question, kept as sent for a posted one.
#include "routes/SimWrongRoutes.h"

#include <algorithm>
#include <memory>

#include <QHash>
#include <QImage>
#include <QJsonArray>

#include "SimPaging.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Upper limit for "rows". The error text in wrongPaging spells out the same 1000, so the two must
// change together.
constexpr int kWrongMaxRows = 1000;
// Compared with QString::size, which counts UTF-16 units: a character outside the basic plane,
// such as most emoji, takes two of the 256.
constexpr qsizetype kWrongCommentMaxLength = 256;
const QString kWrongQuestionGroup = QStringLiteral("question_image");
const QString kWrongAnswerGroup = QStringLiteral("answer_image");

// Posted pictures by "<id>_question" and "<id>_answer".
using WrongPictures = QHash<QString, QByteArray>;

// Empty text, text with other characters in it and a value beyond 64 bits all give none, so a
// caller can tell a missing or malformed number from a real 0.
std::optional<qint64> wrongNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A missing key, or a value that is no whole number, reads as 0. The checks below lean on this: a
// record without "examId" counts as homework, one without "questionPic" as having no picture.
qint64 wrongField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// The default id is a JSON null, which is left out of the answer, so changes and deletions answer
// with "success" and "message" alone while a post adds the new id.
SimResponse wrongDone(const QString &message, const QJsonValue &id = QJsonValue())
{
    QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("message"), message}};
    if (!id.isNull() && !id.isUndefined())
        answer.insert(QStringLiteral("id"), id);
    return SimResponse::json(answer);
}

// Turns the session's user type into the code stored with questions and comments. Everyone who is
// not a teacher becomes 1, so callers settle beforehand, or compare the id as well, that the user
// is a parent.
int wrongUserType(const SimSession &session)
{
    return session.userType == kTeacherUser ? 0 : 1;
}

// Gives none for a user type other than teacher and parent and for an id without a record. The
// posting handlers then store a null name and carry on.
std::optional<QJsonObject> wrongUser(const SimServer &server, const SimSession &session)
{
    if (session.userType == kTeacherUser)
        return server.data().record(QStringLiteral("teachers"), session.userId);
    if (session.userType == kParentUser)
        return server.data().record(QStringLiteral("parents"), session.userId);
    return std::nullopt;
}

// The teacher's "classIds" are read from the store at each call and not from the session, so a
// changed class list counts from the next request on.
bool wrongTeacherOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    if (session.userType != kTeacherUser)
        return false;
    const std::optional<QJsonObject> teacher =
        server.data().record(QStringLiteral("teachers"), session.userId);
    return teacher &&
           teacher->value(QStringLiteral("classIds")).toArray().contains(QJsonValue(double(classId)));
}

// Whether the pupil is the session parent's own child and attends the class.
bool wrongOwnChildInClass(const SimServer &server, const SimSession &session, qint64 studentId,
                          qint64 classId)
{
    if (session.userType != kParentUser)
        return false;
    const std::optional<QJsonObject> parent = server.data().record(QStringLiteral("parents"), session.userId);
    const std::optional<QJsonObject> student = server.data().record(QStringLiteral("students"), studentId);
    // Both records have to agree. With "studentIds" [5, 7] and pupil 7 in class 3, the pair (7, 3)
    // passes, (7, 4) fails on the class and (6, 3) fails on the parent's list.
    return parent && student &&
           parent->value(QStringLiteral("studentIds")).toArray().contains(QJsonValue(double(studentId))) &&
           wrongField(*student, "classesId") == classId;
}

// A teacher qualifies through the own record, a parent through at least one child who attends the
// class. Other user types are no members.
bool wrongMemberOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    if (wrongTeacherOfClass(server, session, classId))
        return true;
    if (session.userType != kParentUser)
        return false;
    const std::optional<QJsonObject> parent = server.data().record(QStringLiteral("parents"), session.userId);
    if (!parent)
        return false;
    // One matching child is enough, so a parent with children in classes 3 and 4 is a member of
    // both.
    for (const QJsonValue &child : parent->value(QStringLiteral("studentIds")).toArray())
        if (wrongOwnChildInClass(server, session, child.toInteger(), classId))
            return true;
    return false;
}

// The id alone does not identify a user: teachers and parents are separate collections, so teacher
// 12 and parent 12 can both exist. The key names are parameters because questions store
// "createUserId" and "createUserType" while comments store "userId" and "userType".
bool wrongAuthor(const QJsonObject &record, const char *idKey, const char *typeKey, const SimSession &session)
{
    return wrongField(record, idKey) == session.userId &&
           wrongField(record, typeKey) == wrongUserType(session);
}

// The result is the reason for a refusal, so none means success. page and rows are written on
// success only; on failure they keep the caller's values.
std::optional<QString> wrongPaging(const SimRequest &request, int *page, int *rows)
{
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kWrongMaxRows));
    if (!paging)
        return QStringLiteral("page and rows (1 to 1000) are required");
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    *page = int(paging->page());
    *rows = int(paging->rows());
    return std::nullopt;
}

// Pages count from 0. With 25 records and rows 10, page 0 starts at index 0 and page 2 at index 20
// with the last 5 entries; page 3 starts at 30, past the end, and gives an empty array.
QJsonArray wrongPage(const QList<QJsonObject> &records, int page, int rows)
{
    QJsonArray entries;
    // The cast comes before the multiplication, so the product is computed in qsizetype and not in
    // int.
    for (qsizetype i = qsizetype(page) * rows; i < records.size() && entries.size() < rows; ++i)
        entries.append(records.at(i));
    return entries;
}

// Oldest first by "time". The stable sort leaves comments of the same millisecond in the order in
// which the store returned them.
QList<QJsonObject> wrongCommentsOf(const SimServer &server, qint64 wrongId)
{
    QList<QJsonObject> comments =
        server.data().recordsWhere(kWrongCommentCollection, QStringLiteral("wrongId"), double(wrongId));
    std::stable_sort(comments.begin(), comments.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("time")).toDouble() < b.value(QStringLiteral("time")).toDouble();
    });
    return comments;
}

// Exam id 0 stands for homework and gets a fixed label. An exam id without a record gives an empty
// name, so the question still shows up in the lists.
QString wrongExamName(const SimServer &server, qint64 examId)
{
    if (examId == 0)
        return QStringLiteral("作业错题");
    const std::optional<QJsonObject> exam = server.data().record(QStringLiteral("exams"), examId);
    return exam ? exam->value(QStringLiteral("name")).toString() : QString();
}

// The record comes in by value, so "examName" and "commentCount" are added to a copy and do not
// reach the store. Both are worked out anew for each answer, which keeps the count right after
// comments come and go without any counter to maintain.
QJsonObject wrongAnswer(const SimServer &server, QJsonObject record)
{
    record.insert(QStringLiteral("examName"), wrongExamName(server, wrongField(record, "examId")));
    record.insert(QStringLiteral("commentCount"),
                  double(wrongCommentsOf(server, wrongField(record, "id")).size()));
    return record;
}

// Text that is no number and an id without a record both end in none, so handlers answer the two
// cases alike.
std::optional<QJsonObject> wrongOf(const SimServer &server, const QString &text)
{
    const std::optional<qint64> id = wrongNumber(text);
    return id ? server.data().record(kWrongCollection, *id) : std::nullopt;
}

// An optional number field: absent gives `fallback`; present but no number gives none.
std::optional<qint64> wrongOptional(const SimRequest &request, const QString &name, qint64 fallback)
{
    if (!request.has(name))
        return fallback;
    return wrongNumber(request.value(name));
}

// Marks a filter as absent, so a request that sends -1 also filters nothing. 0 could not serve
// here, being a real value: examId=0 keeps the homework questions and typical=0 the ones not
// marked typical.
constexpr qint64 kWrongNoFilter = -1;

// Checks the numbers first, then the membership, then collects, sorts and cuts the page. The page
// has to be cut last, since filters and order decide which records fall on it.
SimResponse listWrongs(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> classId = wrongNumber(request.value(QStringLiteral("classesId")));
    const std::optional<qint64> courseId = wrongNumber(request.value(QStringLiteral("courseId")));
    int page = 0;
    int rows = 0;
    if (!classId || !courseId)
        return SimResponse::badRequest(QStringLiteral("classesId and courseId are required"));
    if (const std::optional<QString> bad = wrongPaging(request, &page, &rows))
        return SimResponse::badRequest(*bad);
    // Four optional filters: an absent one becomes kWrongNoFilter, while one that is present but
    // unreadable, such as examId=abc, is refused below and not silently ignored.
    const std::optional<qint64> typical = wrongOptional(request, QStringLiteral("typical"), kWrongNoFilter);
    const std::optional<qint64> examId = wrongOptional(request, QStringLiteral("examId"), kWrongNoFilter);
    const std::optional<qint64> teacherId =
        wrongOptional(request, QStringLiteral("teacherId"), kWrongNoFilter);
    const std::optional<qint64> studentId =
        wrongOptional(request, QStringLiteral("studentId"), kWrongNoFilter);
    if (!typical || !examId || !teacherId || !studentId)
        return SimResponse::badRequest(
            QStringLiteral("typical, examId, teacherId and studentId are numbers"));
    if (!wrongMemberOfClass(server, *request.session, *classId))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的错题"));
    QList<QJsonObject> records;
    // The store narrows by class; the loop applies the course and the optional filters, all of
    // which a record must pass.
    for (const QJsonObject &record :
         server.data().recordsWhere(kWrongCollection, QStringLiteral("classesId"), double(*classId))) {
        if (wrongField(record, "courseId") != *courseId)
            continue;
        if (*typical != kWrongNoFilter && wrongField(record, "typical") != *typical)
            continue;
        if (*examId != kWrongNoFilter && wrongField(record, "examId") != *examId)
            continue;
        // The user type is compared along with the id. With teacherId=12, a question written by
        // parent 12 has "createUserType" 1 and is skipped.
        if (*teacherId != kWrongNoFilter &&
            (wrongField(record, "createUserType") != 0 || wrongField(record, "createUserId") != *teacherId))
            continue;
        // A question posted by a teacher carries "studentId" 0, so a filter for pupil 7 leaves it
        // out and studentId=0 selects the questions without a pupil.
        if (*studentId != kWrongNoFilter && wrongField(record, "studentId") != *studentId)
            continue;
        records << wrongAnswer(server, record);
    }
    // Newest means last changed: putWrong renews "updateTime", so a question whose mark was just
    // set moves to the front. Equal times keep the order of the store.
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("updateTime")).toDouble() >
               b.value(QStringLiteral("updateTime")).toDouble();
    });
    return SimResponse::json(wrongPage(records, page, rows));
}

// The request names just the question, so the class for the membership check comes from the
// record. That is why the lookup, with its 404, goes first.
SimResponse oneWrong(const SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> record = wrongOf(server, request.arg(QStringLiteral("id")));
    if (!record)
        return SimResponse::refusal(QStringLiteral("该错题不存在"), 404);
    if (!wrongMemberOfClass(server, *request.session, wrongField(*record, "classesId")))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的错题"));
    QJsonObject answer = wrongAnswer(server, *record);
    QJsonArray comments;
    for (const QJsonObject &comment : wrongCommentsOf(server, wrongField(*record, "id")))
        comments.append(comment);
    answer.insert(QStringLiteral("commentList"), comments);
    return SimResponse::json(answer);
}

// The pictures of a post: one JPEG or one empty part per group, one empty "typeControl" part; the
// reason when the body is not what the app's upload sends.
std::optional<QString> readWrongParts(const SimRequest &request, QByteArray *question, QByteArray *answer)
{
    // Ordinary text fields are not looked at here; postWrong reads those through the request's
    // values. This function deals with the file parts.
    if (request.parts.isEmpty())
        return QStringLiteral("a multipart body is required");
    int typeControls = 0;
    QHash<QString, int> groups;
    for (const SimPart &part : request.parts) {
        if (!part.isFile())
            continue;
        // A typeControl part that holds data fails this test, matches neither picture group and
        // ends in the "unexpected file part" branch.
        if (part.name == QLatin1String("typeControl") && part.data.isEmpty()) {
            ++typeControls;
        } else if (part.name == kWrongQuestionGroup || part.name == kWrongAnswerGroup) {
            // Counted before the test for empty data, because an empty part is the way to say "no
            // picture". It satisfies the group and leaves the output array empty, whereas a group
            // without any part is refused at the end.
            ++groups[part.name];
            if (part.data.isEmpty())
                continue;
            // The declared type and a trial decoding must both pass. The decoded image is thrown
            // away: what is kept are the bytes as they were sent, without a second compression.
            if (part.contentType != QLatin1String("image/jpeg") ||
                QImage::fromData(part.data, "JPEG").isNull())
                return QStringLiteral("the part %1 is no JPEG picture").arg(part.name);
            *(part.name == kWrongQuestionGroup ? question : answer) = part.data;
        } else {
            return QStringLiteral("unexpected file part %1").arg(part.name);
        }
    }
    // Counts must be exactly one. Two parts in one group overwrite each other in the loop above,
    // but the count of 2 refuses the whole post here, so the overwritten bytes are not used.
    if (typeControls != 1 || groups.value(kWrongQuestionGroup) != 1 || groups.value(kWrongAnswerGroup) != 1)
        return QStringLiteral("one empty typeControl part and one part of each picture group are required");
    return std::nullopt;
}

// All checks, from fields and parts to rights and exam, come before the insert, so a refused post
// leaves neither a record nor a picture behind.
SimResponse postWrong(SimServer &server, WrongPictures &pictures, const SimRequest &request)
{
    const std::optional<qint64> classId = wrongNumber(request.value(QStringLiteral("classesId")));
    const std::optional<qint64> courseId = wrongNumber(request.value(QStringLiteral("courseId")));
    const std::optional<qint64> typical = wrongNumber(request.value(QStringLiteral("typical")));
    // Absent exam and pupil become 0, the stored values for homework and for no pupil. A present
    // but unreadable number gives none and is refused below.
    const std::optional<qint64> examId = wrongOptional(request, QStringLiteral("examId"), 0);
    const std::optional<qint64> studentId = wrongOptional(request, QStringLiteral("studentId"), 0);
    // question and answer are tested for presence only, so an empty text is accepted, for instance
    // when the picture carries the content.
    if (!classId || !courseId || !typical || (*typical != 0 && *typical != 1) || !examId || !studentId ||
        !request.has(QStringLiteral("question")) || !request.has(QStringLiteral("answer")))
        return SimResponse::badRequest(
            QStringLiteral("question, answer, courseId, typical (0 or 1) and classesId are required"));
    QByteArray question;
    QByteArray answer;
    if (const std::optional<QString> malformed = readWrongParts(request, &question, &answer))
        return SimResponse::badRequest(*malformed);
    const SimSession &session = *request.session;
    if (session.userType == kTeacherUser) {
        // The mere presence of "studentId" refuses a teacher's post, even with the value 0. A
        // question stored for a teacher therefore has "studentId" 0, which the pupil filters rely
        // on.
        if (!wrongTeacherOfClass(server, session, *classId) || request.has(QStringLiteral("studentId")))
            return SimResponse::refusal(QStringLiteral("只能为自己的班级添加错题"));
    } else {
        // This branch takes every user who is not a teacher, and the check itself demands a
        // parent, so other user types end here too. A parent who leaves out "studentId" is checked
        // with pupil 0.
        if (!wrongOwnChildInClass(server, session, *studentId, *classId))
            return SimResponse::refusal(QStringLiteral("只能为自己的孩子添加错题"));
        if (*typical != 0)
            return SimResponse::refusal(QStringLiteral("只有老师可以设置典型错题"));
    }
    // Class and course must both match the exam. listCourseWrongs takes the class from the exam
    // and checks rights against that class, so a question tied to another class's exam would be
    // shown to the wrong people.
    if (*examId != 0) {
        const std::optional<QJsonObject> exam = server.data().record(QStringLiteral("exams"), *examId);
        if (!exam || wrongField(*exam, "classesId") != *classId || wrongField(*exam, "courseId") != *courseId)
            return SimResponse::badRequest(QStringLiteral("the exam is not one of the class course"));
    }
    const std::optional<QJsonObject> user = wrongUser(server, session);
    // One clock reading serves both times, so a new question starts with "createTime" equal to
    // "updateTime".
    const double now = double(server.nowMSecs());
    // The author's name is copied into the record, so the lists need no further lookup and a later
    // change of the user's name does not alter it. The two picture fields hold flags; the bytes go
    // to the map below.
    const QJsonObject stored = server.data().insert(
        kWrongCollection, QJsonObject{{QStringLiteral("classesId"), *classId},
                                      {QStringLiteral("courseId"), *courseId},
                                      {QStringLiteral("schoolId"), session.schoolId},
                                      {QStringLiteral("examId"), *examId},
                                      {QStringLiteral("question"), request.value(QStringLiteral("question"))},
                                      {QStringLiteral("answer"), request.value(QStringLiteral("answer"))},
                                      {QStringLiteral("questionPic"), question.isEmpty() ? 0 : 1},
                                      {QStringLiteral("answerPic"), answer.isEmpty() ? 0 : 1},
                                      {QStringLiteral("typical"), *typical},
                                      {QStringLiteral("studentId"), *studentId},
                                      {QStringLiteral("createUserId"), session.userId},
                                      {QStringLiteral("createUserType"), wrongUserType(session)},
                                      {QStringLiteral("createUserName"),
                                       user ? user->value(QStringLiteral("name")) : QJsonValue()},
                                      {QStringLiteral("createTime"), now},
                                      {QStringLiteral("updateTime"), now}});
    // The id is known only from the stored record, so the pictures are filed after the insert.
    // Question 42 gets the keys "42_question" and "42_answer", the same text wrongPicture is left
    // with once it has cut the file ending.
    const QString id = QString::number(wrongField(stored, "id"));
    if (!question.isEmpty())
        pictures.insert(id + QStringLiteral("_question"), question);
    if (!answer.isEmpty())
        pictures.insert(id + QStringLiteral("_answer"), answer);
    return wrongDone(QStringLiteral("添加成功"), stored.value(QStringLiteral("id")));
}

// Answers in the order 404 for an unknown question, bad request for the form, refusal for the
// rights.
SimResponse putWrong(SimServer &server, const SimRequest &request)
{
    // Not const: this copy is changed below and becomes visible to others with the update call.
    std::optional<QJsonObject> record = wrongOf(server, request.arg(QStringLiteral("id")));
    if (!record)
        return SimResponse::refusal(QStringLiteral("该错题不存在"), 404);
    const std::optional<qint64> typical = wrongNumber(request.value(QStringLiteral("typical")));
    int typeControls = 0;
    // Only empty typeControl parts are counted. Other file parts are passed over here, where
    // readWrongParts would refuse them.
    for (const SimPart &part : request.parts)
        if (part.isFile() && part.name == QLatin1String("typeControl") && part.data.isEmpty())
            ++typeControls;
    if (!typical || (*typical != 0 && *typical != 1) || typeControls != 1)
        return SimResponse::badRequest(QStringLiteral("typical (0 or 1) and an empty typeControl part"));
    // Authorship does not help here: a parent may delete an own question but cannot mark it as
    // typical, in line with the check in postWrong.
    if (!wrongTeacherOfClass(server, *request.session, wrongField(*record, "classesId")))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以设置典型错题"));
    record->insert(QStringLiteral("typical"), *typical);
    // Renewing "updateTime" moves the question to the front of both lists; "createTime" stays as
    // it was.
    record->insert(QStringLiteral("updateTime"), double(server.nowMSecs()));
    server.data().update(kWrongCollection, *record);
    return wrongDone(QStringLiteral("修改成功"));
}

// Serves both DELETE paths. The question, its comments and its pictures are kept in three places,
// so each of them has to be cleared here.
SimResponse deleteWrong(SimServer &server, WrongPictures &pictures, const SimRequest &request)
{
    const std::optional<QJsonObject> record = wrongOf(server, request.arg(QStringLiteral("id")));
    if (!record)
        return SimResponse::refusal(QStringLiteral("该错题不存在"), 404);
    const SimSession &session = *request.session;
    // Either right is enough. An author who no longer teaches the class can still delete an own
    // question, and a class teacher can delete what a parent wrote.
    if (!wrongTeacherOfClass(server, session, wrongField(*record, "classesId")) &&
        !wrongAuthor(*record, "createUserId", "createUserType", session))
        return SimResponse::refusal(QStringLiteral("只能删除自己添加的错题"));
    const qint64 id = wrongField(*record, "id");
    // wrongCommentsOf returns a list of its own, so removing from the store does not disturb the
    // loop. Without this step the comments would stay in their collection with a "wrongId" that
    // leads nowhere.
    for (const QJsonObject &comment : wrongCommentsOf(server, id))
        server.data().remove(kWrongCommentCollection, wrongField(comment, "id"));
    server.data().remove(kWrongCollection, id);
    // Removing a key the QHash does not hold does nothing, so seeded questions and posts without
    // pictures need no special case.
    pictures.remove(QString::number(id) + QStringLiteral("_question"));
    pictures.remove(QString::number(id) + QStringLiteral("_answer"));
    return wrongDone(QStringLiteral("删除成功"));
}

// The question is looked up first but reported missing only after the text and the reply numbers
// have been checked, so a malformed comment on an unknown question gets the bad request and not
// the 404.
SimResponse postWrongComment(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> record = wrongOf(server, request.arg(QStringLiteral("wrongId")));
    const QString description = request.value(QStringLiteral("description"));
    if (description.isEmpty() || description.size() > kWrongCommentMaxLength)
        return SimResponse::badRequest(QStringLiteral("a comment holds 1 to 256 characters"));
    // Absent reply fields become 0, and a "toUserId" of 0 marks a plain comment.
    const std::optional<qint64> toUserId = wrongOptional(request, QStringLiteral("toUserId"), 0);
    const std::optional<qint64> toUserType = wrongOptional(request, QStringLiteral("toUserType"), 0);
    if (!toUserId || !toUserType)
        return SimResponse::badRequest(QStringLiteral("toUserId and toUserType are numbers"));
    if (!record)
        return SimResponse::refusal(QStringLiteral("该错题不存在"), 404);
    const SimSession &session = *request.session;
    const qint64 classId = wrongField(*record, "classesId");
    if (!wrongMemberOfClass(server, session, classId))
        return SimResponse::refusal(QStringLiteral("只能评论自己班级的错题"));
    // A parent has to name the child on whose behalf the comment is made, even when just one child
    // attends the class. The id is checked here and not stored with the comment.
    if (session.userType != kTeacherUser) {
        const std::optional<qint64> studentId = wrongNumber(request.value(QStringLiteral("studentId")));
        if (!studentId || !wrongOwnChildInClass(server, session, *studentId, classId))
            return SimResponse::refusal(QStringLiteral("只能以自己孩子的身份评论"));
    }
    const std::optional<QJsonObject> user = wrongUser(server, session);
    QJsonObject comment{
        {QStringLiteral("wrongId"), wrongField(*record, "id")},
        {QStringLiteral("userId"), session.userId},
        {QStringLiteral("userType"), wrongUserType(session)},
        {QStringLiteral("userName"), user ? user->value(QStringLiteral("name")) : QJsonValue()},
        {QStringLiteral("toUserId"), *toUserId},
        {QStringLiteral("description"), description},
        {QStringLiteral("time"), double(server.nowMSecs())}};
    // "toUserId" is stored either way, while type and name of the addressee are added for a reply
    // alone. A plain comment therefore lacks the two keys, and a "toUserType" sent without
    // "toUserId" is dropped.
    if (*toUserId != 0) {
        comment.insert(QStringLiteral("toUserType"), *toUserType);
        comment.insert(QStringLiteral("toUserName"), request.value(QStringLiteral("toUserName")));
    }
    const QJsonObject stored = server.data().insert(kWrongCommentCollection, comment);
    return wrongDone(QStringLiteral("评论成功"), stored.value(QStringLiteral("id")));
}

// The right to delete rests on the comment's own "userId" and "userType"; the class and its
// teachers play no part.
SimResponse deleteWrongComment(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> wrongId = wrongNumber(request.arg(QStringLiteral("wrongId")));
    const std::optional<qint64> id = wrongNumber(request.arg(QStringLiteral("commentId")));
    const std::optional<QJsonObject> comment =
        id ? server.data().record(kWrongCommentCollection, *id) : std::nullopt;
    // The comment must belong to the question in the path. If comment 9 hangs on question 4, a
    // request for question 5 and comment 9 gets the same 404 as a comment that does not exist.
    if (!comment || !wrongId || wrongField(*comment, "wrongId") != *wrongId)
        return SimResponse::refusal(QStringLiteral("该评论不存在"), 404);
    if (!wrongAuthor(*comment, "userId", "userType", *request.session))
        return SimResponse::refusal(QStringLiteral("只能删除自己的评论"));
    server.data().remove(kWrongCommentCollection, *id);
    return wrongDone(QStringLiteral("删除成功"));
}

// The request carries no class id. The class comes from the exam record, so the exam has to be
// found before any right can be checked.
SimResponse listCourseWrongs(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> examId = wrongNumber(request.value(QStringLiteral("examId")));
    const std::optional<qint64> studentId = wrongNumber(request.value(QStringLiteral("studentId")));
    const std::optional<qint64> courseId = wrongNumber(request.value(QStringLiteral("courseId")));
    int page = 0;
    int rows = 0;
    if (!examId || !studentId || !courseId)
        return SimResponse::badRequest(QStringLiteral("examId, studentId and courseId are required"));
    if (const std::optional<QString> bad = wrongPaging(request, &page, &rows))
        return SimResponse::badRequest(*bad);
    const std::optional<QJsonObject> exam = server.data().record(QStringLiteral("exams"), *examId);
    if (!exam)
        return SimResponse::refusal(QStringLiteral("该考试不存在"), 404);
    const qint64 classId = wrongField(*exam, "classesId");
    const SimSession &session = *request.session;
    const bool teacher = wrongTeacherOfClass(server, session, classId);
    // A teacher of the class passes with any "studentId". Anyone else needs an own child in the
    // exam's class, and 0, which means the whole class, is turned down before that check.
    if (!teacher && (*studentId == 0 || !wrongOwnChildInClass(server, session, *studentId, classId)))
        return SimResponse::refusal(QStringLiteral("只能查看自己孩子的错题"));
    QList<QJsonObject> records;
    for (const QJsonObject &record :
         server.data().recordsWhere(kWrongCollection, QStringLiteral("examId"), double(*examId))) {
        // "studentId" 0 switches the pupil test off. With pupil 7, entries stored with 0, such as
        // those a teacher posted, are left out and appear in the whole class's list only.
        if (wrongField(record, "courseId") != *courseId ||
            (*studentId != 0 && wrongField(record, "studentId") != *studentId))
            continue;
        // Builds a smaller record with renamed keys: "question" goes out as "title" and "answer"
        // as "description". Fields not named here, such as the author and "typical", do not reach
        // the caller.
        records << QJsonObject{{QStringLiteral("id"), record.value(QStringLiteral("id"))},
                               {QStringLiteral("courseId"), record.value(QStringLiteral("courseId"))},
                               {QStringLiteral("examId"), record.value(QStringLiteral("examId"))},
                               {QStringLiteral("studentId"), record.value(QStringLiteral("studentId"))},
                               {QStringLiteral("title"), record.value(QStringLiteral("question"))},
                               {QStringLiteral("description"), record.value(QStringLiteral("answer"))},
                               {QStringLiteral("questionPic"), record.value(QStringLiteral("questionPic"))},
                               {QStringLiteral("answerPic"), record.value(QStringLiteral("answerPic"))},
                               {QStringLiteral("updateTime"), record.value(QStringLiteral("updateTime"))}};
    }
    // The same order as in listWrongs, newest change first and ties as the store returned them,
    // again applied before the page is cut.
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("updateTime")).toDouble() >
               b.value(QStringLiteral("updateTime")).toDouble();
    });
    return SimResponse::json(wrongPage(records, page, rows));
}

// Takes the name apart, checks it against the record and then picks the bytes. Each mismatch ends
// in the same not-found answer, which does not tell which part was wrong.
SimResponse wrongPicture(const SimServer &server, const WrongPictures &pictures, const SimRequest &request)
{
    QString name = request.arg(QStringLiteral("name"));
    if (name.endsWith(QLatin1String("@l.jpg")))
        name.chop(6);
    else if (name.endsWith(QLatin1String(".jpg")))
        name.chop(4);
    else
        return SimResponse::notFound();
    const qsizetype separator = name.indexOf(QLatin1Char('_'));
    const QString kind = name.mid(separator + 1);
    // Without an underscore the separator is -1 and kind is the whole name, so "question.jpg"
    // would pass the test of the kind; the test of the separator stops it. A separator of 0 means
    // an empty id.
    if (separator <= 0 || (kind != QLatin1String("question") && kind != QLatin1String("answer")))
        return SimResponse::notFound();
    const std::optional<QJsonObject> record = wrongOf(server, name.left(separator));
    // School and course in the path must be those of the record, so a picture answers under one
    // folder only. An unreadable number becomes -1 and so matches no ordinary id. The last test
    // refuses a picture whose flag is 0.
    if (!record ||
        wrongField(*record, "schoolId") !=
            wrongNumber(request.arg(QStringLiteral("schoolId"))).value_or(-1) ||
        wrongField(*record, "courseId") !=
            wrongNumber(request.arg(QStringLiteral("courseId"))).value_or(-1) ||
        wrongField(*record, kind == QLatin1String("question") ? "questionPic" : "answerPic") <= 0)
        return SimResponse::notFound();
    // The name without its ending is the key of the map, so the plain and the "@l.jpg" form of a
    // posted picture return the same bytes.
    if (pictures.contains(name))
        return SimResponse::bytes("image/jpeg", pictures.value(name));
    // kind doubles as the record's key, so a drawn picture is captioned with the first 6 UTF-16
    // units of the question or the answer text.
    const QString caption = record->value(kind).toString().left(6);
    // Doubling the id leaves room for the kind: question 21 uses 42 and its answer 43, question 22
    // starts at 44, so no two pictures share a number.
    return SimResponse::bytes("image/jpeg",
                              SimPictures::photoJpeg(caption, wrongField(*record, "id") * 2 +
                                                                  (kind == QLatin1String("answer") ? 1 : 0)));
}
} // namespace

// The handlers hold the server by reference, so they must not be called once it is gone.
void registerWrongRoutes(SimServer &server)
{
    // One map for the post, delete and picture handlers. Each of them holds a share, so it lives
    // as long as the last of these handlers, and posted pictures are kept in memory only.
    auto pictures = std::make_shared<WrongPictures>();
    const QString wrong = kSchoolRoot + QStringLiteral("rest/wrong");
    const QString comment = kSchoolRoot + QStringLiteral("rest/wrongComment/:wrongId");
    const QString courseWrong = kSchoolRoot + QStringLiteral("rest/courseWrong");

    server.addRoute(QStringLiteral("GET"), wrong,
                    [&server](const SimRequest &request) { return listWrongs(server, request); });
    server.addRoute(QStringLiteral("POST"), wrong, [&server, pictures](const SimRequest &request) {
        return postWrong(server, *pictures, request);
    });
    server.addRoute(QStringLiteral("GET"), wrong + QStringLiteral("/:id"),
                    [&server](const SimRequest &request) { return oneWrong(server, request); });
    server.addRoute(QStringLiteral("PUT"), wrong + QStringLiteral("/:id"),
                    [&server](const SimRequest &request) { return putWrong(server, request); });
    // Both lists hand out ids of the same collection, so the two paths can share one handler.
    for (const QString &path : {wrong + QStringLiteral("/:id"), courseWrong + QStringLiteral("/:id")})
        server.addRoute(QStringLiteral("DELETE"), path, [&server, pictures](const SimRequest &request) {
            return deleteWrong(server, *pictures, request);
        });
    server.addRoute(QStringLiteral("POST"), comment,
                    [&server](const SimRequest &request) { return postWrongComment(server, request); });
    server.addRoute(QStringLiteral("DELETE"), comment + QStringLiteral("/:commentId"),
                    [&server](const SimRequest &request) { return deleteWrongComment(server, request); });
    server.addRoute(QStringLiteral("GET"), courseWrong,
                    [&server](const SimRequest &request) { return listCourseWrongs(server, request); });
    // The one route here with an access argument of its own, and wrongPicture is the one handler
    // that does not read request.session. The others dereference the session without a test and
    // rely on the route's default access to provide it.
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("file/:schoolId/course/:courseId/wrong/:name"),
        [&server, pictures](const SimRequest &request) { return wrongPicture(server, *pictures, request); },
        SimAccess::File);
}

} // namespace sim
