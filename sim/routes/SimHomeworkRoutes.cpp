// Publishing homework and activities, and handing in a child's work. Both posts are multipart as the
// app's upload sends them, and are read strictly: the text fields, one empty file part "typeControl",
// and under "image" either one empty part (no picture) or one JPEG part "0.png" of type image/jpeg.
//   POST rest/homework (classesId, description, type 0 homework or 1 activity, courseId for homework
//        only, a course of the class): a teacher of the class only
//   POST rest/homeworkUpload (classesId, description, studentId, homeworkId): the session parent's own
//        child in that class only; completes the homework for that child (a second submission
//        replaces the first)
// Reading and removing, for the lists and the detail:
//   GET rest/homework/v2 (classesId, type, page, rows, courseId?, studentId?): the class's records of
//        that kind, newest first, each with "complete" (submissions), "total" (the class's children),
//        "comments" and "completed" (whether "studentId" handed in; false without one). A "studentId"
//        is taken only for the session parent's own child.
//   GET rest/homework/v2/{id}: one record with the same counts, "homeworkUploadList" (newest first)
//        and "homeworkCommentList" (oldest first)
//   DELETE rest/homework/{id}, DELETE rest/homeworkUpload/{homeworkId}/{studentId}: a teacher of the
//        homework's class only (a homework goes with its submissions and comments)
//   GET rest/homework (classesId, page, rows, studentId?): the older list, the class's homework (type
//        0), newest first, with the same counts and also "createTeacherName" and "completeList" (the
//        children who finished it, the latest first: "studentId", "studentName")
//   GET rest/homeworkComplete (homeworkId): the children who finished it, [{studentId, studentName}]
//   POST rest/homeworkComplete (studentId, classesId, homeworkId): marks it finished for the session
//        parent's own child in that class (a submission without text or picture; one handed in stays)
//   GET rest/homeworkComment (homeworkId, page, rows): its comments, oldest first
//   POST rest/homeworkComment (homeworkId, description, or parentsComment with classesId): a teacher
//        of the class or a parent with a child in it; DELETE rest/homeworkComment/{id}: a teacher of
//        the class or the comment's author
// Pictures: "file/<schoolId>/homework/<yyyyMM>/<id>@l.jpg" (the month of the record's "createTime" in
// local time) and "file/<schoolId>/homework/<homeworkId>/upload/<studentId>@l.jpg", also without
// "@l": the uploaded bytes unchanged, or a drawn picture for a seeded record with "pic".
#include "routes/SimHomeworkRoutes.h"

#include <algorithm>
#include <memory>

#include <QDateTime>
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
// These two names are the whole vocabulary of file parts that readParts accepts. The comparison is
// exact, so a part called "Image" counts as an unexpected one.
const QString kImagePart = QStringLiteral("image");
const QString kTypeControlPart = QStringLiteral("typeControl");
// The homework lists and comments start at the first page, ten a page, when the request says nothing.
const SimPagingRules kHomeworkPaging = SimPagingRules::upTo(1000).withDefaults(0, 10);

// Uploaded pictures: "<homeworkId>" for a homework's, "<homeworkId>/<studentId>" for a submission's.
using PictureStore = QHash<QString, QByteArray>;

// The whole text has to be one decimal number that fits 64 bits. Empty text, "12a" and an
// overflowing value all give nullopt, so callers treat an empty parameter and a malformed one
// alike.
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// toInteger answers 0 when the key is absent or its value is not a whole number, so 0 also stands
// for "not there". A record without "type" therefore passes as homework, and one without "pic" as
// having no picture.
qint64 field(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// The two marker bytes that open a JPEG are tested first because that is cheap. The full decode
// then turns away data that merely begins with them, which matters because accepted bytes are
// later served unchanged as image/jpeg.
bool isJpeg(const QByteArray &data)
{
    return data.startsWith("\xff\xd8") && !QImage::fromData(data, "JPEG").isNull();
}

// Reads the parts of a post: text fields only of `fields`, the one empty "typeControl" part and the
// "image" part(s). The picture, if one was sent, goes to `picture`. The reason when the body is not
// what the app's upload sends.
std::optional<QString> readParts(const SimRequest &request, const QStringList &fields, QByteArray *picture)
{
    // A body that is not multipart arrives here without parts and gets its own reason, instead of
    // the one about typeControl further down.
    if (request.parts.isEmpty())
        return QStringLiteral("a multipart body is required");
    // The loop just counts the file parts and the totals are judged after it, so typeControl,
    // image and text parts may come in any order.
    int typeControls = 0;
    int emptyImages = 0;
    int pictures = 0;
    for (const SimPart &part : request.parts) {
        if (!part.isFile()) {
            // Checks names alone. A text field that is absent or repeated passes here, so the
            // callers test the values they need themselves.
            if (!fields.contains(part.name))
                return QStringLiteral("unexpected field %1").arg(part.name);
            continue;
        }
        // The content is checked here and the number of such parts after the loop, so a filled
        // part and a second empty one are refused for different reasons.
        if (part.name == kTypeControlPart) {
            if (!part.data.isEmpty())
                return QStringLiteral("the typeControl part must be empty");
            ++typeControls;
        } else if (part.name == kImagePart && part.data.isEmpty()) {
            ++emptyImages;
        } else if (part.name == kImagePart) {
            // Pictures are numbered from 0 in the order they arrive, so the first must be "0.png"
            // and a second "1.png". The name ends in .png although the content has to be a JPEG.
            // The arg call in the message fills both places marked %1 with the same number.
            if (part.fileName != QStringLiteral("%1.png").arg(pictures))
                return QStringLiteral("picture %1 must be named %1.png").arg(pictures);
            if (part.contentType != QLatin1String("image/jpeg") || !isJpeg(part.data))
                return QStringLiteral("a picture must be a JPEG sent as image/jpeg");
            *picture = part.data;
            // Raised after the name check, which uses the old count as the expected number. By now
            // *picture is already written and may hold bytes even if the post is refused later, so
            // callers must look at the returned reason first.
            ++pictures;
        } else {
            return QStringLiteral("unexpected file part %1").arg(part.name);
        }
    }
    if (typeControls != 1)
        return QStringLiteral("one empty typeControl part is required");
    // Tested before the sum below so that two pictures get the more exact reason. Two well-named
    // pictures go through the loop without complaint and stop here.
    if (pictures > 1)
        return QStringLiteral("at most one picture");
    // One picture and no empty part gives 1, and so does one empty part alone. A picture next to
    // an empty part gives 2 and no image part gives 0, and both are refused.
    if (pictures + emptyImages != 1)
        return QStringLiteral("the image part is required: one picture, or one empty part without");
    // The result is turned round from the usual sense: an empty optional means the body is well
    // formed, a filled one carries the reason for refusal.
    return std::nullopt;
}

// The user type is tested before the lookup because teachers and parents live in separate
// collections, and the session's userId is meaningful just within the one its type names. A
// teacher session whose record is gone also gives nullopt.
std::optional<QJsonObject> sessionTeacher(const SimServer &server, const SimSession &session)
{
    if (session.userType != kTeacherUser)
        return std::nullopt;
    return server.data().record(QStringLiteral("teachers"), session.userId);
}

// The classes come from the "classIds" array of the teacher's own record. A record without that
// array reads as an empty one and teaches no class.
bool teachesClass(const QJsonObject &teacher, qint64 classId)
{
    for (const QJsonValue &id : teacher.value(QStringLiteral("classIds")).toArray())
        if (id.toInteger() == classId)
            return true;
    return false;
}

// The school of a homework record: its own "schoolId", else its class's.
qint64 schoolOf(const SimServer &server, const QJsonObject &homework)
{
    if (homework.contains(QStringLiteral("schoolId")))
        return field(homework, "schoolId");
    // Reached when the record has no "schoolId" of its own. If the class is unknown as well the
    // answer is 0.
    const std::optional<QJsonObject> schoolClass =
        server.data().record(QStringLiteral("classes"), field(homework, "classesId"));
    return schoolClass ? field(*schoolClass, "schoolId") : 0;
}

// The answer to a post that stored a record: the new id goes back beside the message. Actions with
// no id to report use done instead.
SimResponse accepted(const QString &message, const QJsonValue &id)
{
    return SimResponse::json(QJsonObject{
        {QStringLiteral("success"), true}, {QStringLiteral("message"), message}, {QStringLiteral("id"), id}});
}

// Everything is checked before anything is stored, so a refused post leaves no record, no picture
// and no push behind. The request must carry a session, since it is dereferenced without a test.
SimResponse publish(SimServer &server, PictureStore &pictures, const SimRequest &request)
{
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    if (!classId)
        return SimResponse::badRequest(QStringLiteral("classesId is required"));
    // The right to publish is settled before the parts are read, so a user who does not teach the
    // class gets the refusal even when the body is malformed too.
    const std::optional<QJsonObject> teacher = sessionTeacher(server, *request.session);
    if (!teacher || !teachesClass(*teacher, *classId))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以发布作业"));
    QByteArray picture;
    // "courseId" is allowed here for both kinds, because the type has not been looked at yet.
    // Whether it belongs is decided further down.
    if (const std::optional<QString> malformed =
            readParts(request, {"classesId", "description", "type", "courseId"}, &picture))
        return SimResponse::badRequest(*malformed);
    // Compared as text, so "01" is refused here although number would read it as 1. After this
    // test toInt cannot fail.
    const QString type = request.value(QStringLiteral("type"));
    if (type != QLatin1String("0") && type != QLatin1String("1"))
        return SimResponse::badRequest(QStringLiteral("type must be 0 or 1"));
    const QString description = request.value(QStringLiteral("description"));
    if (description.isEmpty())
        return SimResponse::badRequest(QStringLiteral("description is required"));

    // "pic" is merely a flag, while the bytes go to the picture store under the record's id.
    // "createTime" is in milliseconds, small enough for a double to hold exactly, and it also
    // fixes the month in the picture's address. The creator's name is copied in, so a later change
    // to the teacher's record does not alter it.
    QJsonObject record{
        {QStringLiteral("classesId"), *classId},
        {QStringLiteral("schoolId"), teacher->value(QStringLiteral("schoolId"))},
        {QStringLiteral("type"), type.toInt()},
        {QStringLiteral("description"), description},
        {QStringLiteral("pic"), picture.isEmpty() ? 0 : 1},
        {QStringLiteral("createUserId"), teacher->value(QStringLiteral("id"))},
        {QStringLiteral("createUserName"), teacher->value(QStringLiteral("name"))},
        {QStringLiteral("createTime"), double(server.nowMSecs())},
    };
    // Kept as a flag because it decides three things: whether a course is expected, whether one is
    // stored, and which wording the push uses.
    const bool homework = type == QLatin1String("0");
    // The two sides must agree. Homework without a course compares true with false and is refused,
    // as is an activity with one, which compares false with true.
    if (homework != request.has(QStringLiteral("courseId")))
        return SimResponse::badRequest(QStringLiteral("homework names its course; an activity has none"));
    if (homework) {
        // A course that is not a number stays an empty optional. It then matches no link and finds
        // no record, so the single test below refuses it together with courses of other classes.
        const std::optional<qint64> courseId = number(request.value(QStringLiteral("courseId")));
        bool ofClass = false;
        // A link between the class and the course is enough, whichever teacher it belongs to. The
        // publishing teacher need not be the one who gives that course.
        for (const QJsonObject &link : server.data().recordsWhere(
                 QStringLiteral("classesTeachers"), QStringLiteral("classesId"), double(*classId)))
            ofClass = ofClass || (courseId && field(link, "courseId") == *courseId);
        // The link proves that the course belongs to the class, and the record is needed as well
        // because its name is stored with the homework.
        const std::optional<QJsonObject> course =
            courseId ? server.data().record(QStringLiteral("courses"), *courseId) : std::nullopt;
        if (!ofClass || !course)
            return SimResponse::badRequest(QStringLiteral("courseId must be a course of the class"));
        record.insert(QStringLiteral("courseId"), *courseId);
        record.insert(QStringLiteral("courseName"), course->value(QStringLiteral("name")));
    }
    // The insert has to come first: both the picture's key and the push take their id from the
    // stored record that it returns.
    const QJsonObject stored = server.data().insert(kHomeworkCollection, record);
    // Without a picture nothing is put in the store, and the record's "pic" of 0 makes the picture
    // route answer not found.
    if (!picture.isEmpty())
        pictures.insert(QString::number(field(stored, "id")), picture);
    // The class's parents hear of it; the homework list opens from the push.
    server.push(
        QStringLiteral("brell_classes_%1_parents").arg(*classId), QStringLiteral("homework"),
        field(stored, "id"),
        (homework ? QStringLiteral("作业：%1") : QStringLiteral("活动：%1")).arg(description.left(50)),
        SimPushRegistry::accountOf(*request.session));
    return accepted(QStringLiteral("发布成功"), stored.value(QStringLiteral("id")));
}

// Checks run from the three ids through the child and the homework to the body, and the data is
// changed after all of them. A faulty second submission therefore leaves the first one in place.
SimResponse submit(SimServer &server, PictureStore &pictures, const SimRequest &request)
{
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    const std::optional<qint64> studentId = number(request.value(QStringLiteral("studentId")));
    const std::optional<qint64> homeworkId = number(request.value(QStringLiteral("homeworkId")));
    if (!classId || !studentId || !homeworkId)
        return SimResponse::badRequest(QStringLiteral("classesId, studentId and homeworkId are required"));
    const SimSession &session = *request.session;
    // A session of another type gets no parent record, which leaves ownChild false below, so a
    // teacher cannot hand in work for a child.
    const std::optional<QJsonObject> parent =
        session.userType == kParentUser ? server.data().record(QStringLiteral("parents"), session.userId)
                                        : std::nullopt;
    const std::optional<QJsonObject> student = server.data().record(QStringLiteral("students"), *studentId);
    // Three things must hold together: the student exists, is in the class that was sent, and is
    // listed in the parent's "studentIds". A parent's child in another class is refused like a
    // stranger's.
    bool ownChild = false;
    if (parent && student && field(*student, "classesId") == *classId)
        for (const QJsonValue &child : parent->value(QStringLiteral("studentIds")).toArray())
            ownChild = ownChild || child.toInteger() == *studentId;
    if (!ownChild)
        return SimResponse::refusal(QStringLiteral("只能为自己的孩子提交作业"));
    const std::optional<QJsonObject> homework = server.data().record(kHomeworkCollection, *homeworkId);
    // Homework of another class is answered exactly like an unknown id. Without the comparison a
    // child could be recorded against homework its class never received.
    if (!homework || field(*homework, "classesId") != *classId)
        return SimResponse::refusal(QStringLiteral("该作业不存在"), 404);
    QByteArray picture;
    if (const std::optional<QString> malformed =
            readParts(request, {"classesId", "description", "studentId", "homeworkId"}, &picture))
        return SimResponse::badRequest(*malformed);
    const QString description = request.value(QStringLiteral("description"));
    // Text is required even when a picture is sent. Finishing without any text goes through
    // markFinished instead, which stores an empty description.
    if (description.isEmpty())
        return SimResponse::badRequest(QStringLiteral("description is required"));

    // The school is resolved now and stored, because the route for submitted pictures compares
    // this record's own "schoolId" and does not fall back to the class.
    QJsonObject record{
        {QStringLiteral("homeworkId"), *homeworkId},
        {QStringLiteral("studentId"), *studentId},
        {QStringLiteral("studentName"), student->value(QStringLiteral("name"))},
        {QStringLiteral("parentsId"), session.userId},
        {QStringLiteral("classesId"), *classId},
        {QStringLiteral("schoolId"), schoolOf(server, *homework)},
        {QStringLiteral("description"), description},
        {QStringLiteral("pic"), picture.isEmpty() ? 0 : 1},
        {QStringLiteral("createTime"), double(server.nowMSecs())},
    };
    // The old record is removed before the new one goes in, which keeps one submission per child
    // and homework. The "complete" count is the number of records, so a leftover would count the
    // child twice, and homeworkUpload would have two to choose from.
    if (const std::optional<QJsonObject> earlier = homeworkUpload(server.data(), *homeworkId, *studentId))
        server.data().remove(kHomeworkUploadCollection, field(*earlier, "id"));
    const QJsonObject stored = server.data().insert(kHomeworkUploadCollection, record);
    // The same form is built in deleteHomework, deleteUpload and the picture route, and all of
    // them must change together. Homework 12 and student 9 give "12/9".
    const QString key = QStringLiteral("%1/%2").arg(*homeworkId).arg(*studentId);
    // The key stays the same across submissions, so a new one without a picture has to remove the
    // bytes of the earlier one explicitly.
    if (picture.isEmpty())
        pictures.remove(key);
    else
        pictures.insert(key, picture);
    return accepted(QStringLiteral("上传成功"), stored.value(QStringLiteral("id")));
}

// "<n>@l.jpg" or "<n>.jpg": n.
std::optional<qint64> pictureNumber(QString name)
{
    if (name.endsWith(QLatin1String("@l.jpg")))
        name.chop(int(qstrlen("@l.jpg")));
    else if (name.endsWith(QLatin1String(".jpg")))
        name.chop(int(qstrlen(".jpg")));
    else
        return std::nullopt;
    return number(name);
}

// Callers pass the result of a hash lookup, which is empty when no bytes are stored under the key.
// That is the case in which a picture is drawn from the caption and the seed.
SimResponse picture(const QByteArray &uploaded, const QString &caption, qint64 seed)
{
    return SimResponse::bytes("image/jpeg",
                              uploaded.isEmpty() ? SimPictures::photoJpeg(caption, seed) : uploaded);
}
// ----- reading and removing

SimResponse done(const QString &message)
{
    return SimResponse::json(
        QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), message}});
}

// The counterpart of sessionTeacher for parents, with the same rule: a session of another type, or
// one whose record is gone, gives nullopt.
std::optional<QJsonObject> sessionParent(const SimServer &server, const SimSession &session)
{
    if (session.userType != kParentUser)
        return std::nullopt;
    return server.data().record(QStringLiteral("parents"), session.userId);
}

// The session parent's children in `classId`.
QList<qint64> childrenInClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    // Stays empty for a session that is not a parent's, so callers can use it as a permission
    // check without testing the type first. The order is that of the parent's "studentIds", on
    // which homeworkDetail relies.
    QList<qint64> children;
    if (const std::optional<QJsonObject> parent = sessionParent(server, session))
        for (const QJsonValue &child : parent->value(QStringLiteral("studentIds")).toArray()) {
            // The class is read from the student's record at the time of the request, so a child
            // who moves to another class takes the parent's access along. Ids without a student
            // record are skipped.
            const std::optional<QJsonObject> student =
                server.data().record(QStringLiteral("students"), child.toInteger());
            if (student && field(*student, "classesId") == classId)
                children << child.toInteger();
        }
    return children;
}

// Shared by the deleting routes and by memberOfClass. It reads the teacher's record afresh on each
// call, so a change to "classIds" takes effect with the next request.
bool teacherOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    const std::optional<QJsonObject> teacher = sessionTeacher(server, session);
    return teacher && teachesClass(*teacher, classId);
}

// The rule for reading and commenting: a teacher of the class, or a parent with at least one child
// in it. The children are looked up just when the teacher test fails.
bool memberOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    return teacherOfClass(server, session, classId) || !childrenInClass(server, session, classId).isEmpty();
}

// Returns a list of its own, newest first, so callers may remove records from the collection while
// they walk through it.
QList<QJsonObject> uploadsOf(const SimServer &server, qint64 homeworkId)
{
    QList<QJsonObject> uploads = server.data().recordsWhere(kHomeworkUploadCollection,
                                                            QStringLiteral("homeworkId"), double(homeworkId));
    // The stable sort leaves submissions with the same "createTime" in the order the collection
    // gave them, so the answer does not shuffle between calls.
    std::stable_sort(uploads.begin(), uploads.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return field(a, "createTime") > field(b, "createTime");
    });
    return uploads;
}

// Sorted the other way round from uploadsOf, oldest first, and by "time", because comments carry
// no "createTime".
QList<QJsonObject> commentsOf(const SimServer &server, qint64 homeworkId)
{
    QList<QJsonObject> comments = server.data().recordsWhere(
        kHomeworkCommentCollection, QStringLiteral("homeworkId"), double(homeworkId));
    std::stable_sort(comments.begin(), comments.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return field(a, "time") < field(b, "time");
    });
    return comments;
}

// Keeps the order of the list, so the sorting has to be done by the caller.
QJsonArray arrayOf(const QList<QJsonObject> &records)
{
    QJsonArray array;
    for (const QJsonObject &record : records)
        array.append(record);
    return array;
}

// A record as the lists answer it: its counts, and whether `studentId` (0: nobody) handed in.
QJsonObject withCounts(const SimServer &server, QJsonObject homework, qint64 studentId)
{
    // The record came in by value, so the fields added from here on go into the answer and leave
    // the stored record as it was.
    const qint64 id = field(homework, "id");
    homework.insert(QStringLiteral("schoolId"), schoolOf(server, homework));
    // Counted anew for each answer. In a class of 30 children with 12 submissions, "complete" is
    // 12 and "total" is 30, and "total" follows the class as children join or leave.
    homework.insert(QStringLiteral("complete"), uploadsOf(server, id).size());
    homework.insert(QStringLiteral("total"),
                    server.data()
                        .recordsWhere(QStringLiteral("students"), QStringLiteral("classesId"),
                                      double(field(homework, "classesId")))
                        .size());
    homework.insert(QStringLiteral("comments"), commentsOf(server, id).size());
    // A studentId of 0 ends the test before the lookup, so a request that names no child gets
    // false.
    homework.insert(QStringLiteral("completed"),
                    studentId != 0 && homeworkUpload(server.data(), id, studentId));
    // Records may come without "pic". Filling in 0 gives the reader one form to deal with and does
    // not overwrite a value that is there.
    if (!homework.contains(QStringLiteral("pic")))
        homework.insert(QStringLiteral("pic"), 0);
    return homework;
}

// The parameters are checked first, then the class, then the child. After that the records are
// filtered, sorted and cut to the page, in that order, so that a page is taken from the matching
// records alone.
SimResponse listHomework(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    if (!classId)
        return SimResponse::badRequest(QStringLiteral("classesId is required"));
    // Read as a number here, while publish compares the text, so "01" is accepted in this place.
    const std::optional<qint64> type = number(request.value(QStringLiteral("type")));
    if (!type || (*type != 0 && *type != 1))
        return SimResponse::badRequest(QStringLiteral("type must be 0 or 1"));
    const std::optional<SimPaging> paging = SimPaging::fromRequest(request, kHomeworkPaging);
    if (!paging)
        return SimResponse::badRequest(QStringLiteral("page and rows must be positive"));
    if (!memberOfClass(server, *request.session, *classId))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的作业"));
    // 0 is the value withCounts understands as nobody, and it stays when no child is named.
    qint64 studentId = 0;
    if (request.has(QStringLiteral("studentId"))) {
        const std::optional<qint64> asked = number(request.value(QStringLiteral("studentId")));
        // A teacher has no children in the sense of childrenInClass, so a teacher who sends
        // "studentId" is refused. The same happens to an empty value, because it is not a number.
        if (!asked || !childrenInClass(server, *request.session, *classId).contains(*asked))
            return SimResponse::refusal(QStringLiteral("只能查看自己孩子的作业"));
        studentId = *asked;
    }
    std::optional<qint64> courseId;
    // Unlike "studentId", an empty "courseId" is taken as no filter. Text that is neither empty
    // nor a number is an error.
    if (request.has(QStringLiteral("courseId")) && !request.value(QStringLiteral("courseId")).isEmpty()) {
        courseId = number(request.value(QStringLiteral("courseId")));
        if (!courseId)
            return SimResponse::badRequest(QStringLiteral("courseId must be a number"));
    }
    QList<QJsonObject> records;
    // Matching on the class is left to the collection, while type and course are tested here. An
    // empty courseId lets all courses through.
    for (const QJsonObject &homework :
         server.data().recordsWhere(kHomeworkCollection, QStringLiteral("classesId"), double(*classId)))
        if (field(homework, "type") == *type && (!courseId || field(homework, "courseId") == *courseId))
            records << homework;
    // Must come before the paging, or the first page would not hold the newest records.
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return field(a, "createTime") > field(b, "createTime");
    });
    QJsonArray answer;
    // The counts are worked out for the records of the page alone, which spares several lookups
    // for each record that is not shown.
    for (const QJsonObject &homework : paging->of(records))
        answer.append(withCounts(server, homework, studentId));
    return SimResponse::json(answer);
}

// A path argument that is no number and an id without a record both give nullopt, and the callers
// answer both with 404.
std::optional<QJsonObject> homeworkOfPath(const SimServer &server, const SimRequest &request, const char *arg)
{
    const std::optional<qint64> id = number(request.arg(QString::fromLatin1(arg)));
    return id ? server.data().record(kHomeworkCollection, *id) : std::nullopt;
}

// Existence is tested before membership, because the class to check against is known from the
// record alone.
SimResponse homeworkDetail(const SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> homework = homeworkOfPath(server, request, "id");
    if (!homework)
        return SimResponse::refusal(QStringLiteral("该作业不存在"), 404);
    const qint64 classId = field(*homework, "classesId");
    if (!memberOfClass(server, *request.session, classId))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的作业"));
    // The path names no child, so "completed" refers to the first of the parent's children in this
    // class. With two of them there it says nothing of the second, and for a teacher it is false.
    const QList<qint64> children = childrenInClass(server, *request.session, classId);
    QJsonObject record = withCounts(server, *homework, children.isEmpty() ? 0 : children.first());
    record.insert(QStringLiteral("homeworkUploadList"), arrayOf(uploadsOf(server, field(*homework, "id"))));
    record.insert(QStringLiteral("homeworkCommentList"), arrayOf(commentsOf(server, field(*homework, "id"))));
    return SimResponse::json(record);
}

// Removes what hangs on the homework before the homework itself: submissions with their pictures,
// then comments, then the record and its own picture.
SimResponse deleteHomework(SimServer &server, PictureStore &pictures, const SimRequest &request)
{
    const std::optional<QJsonObject> homework = homeworkOfPath(server, request, "id");
    if (!homework)
        return SimResponse::refusal(QStringLiteral("该作业不存在"), 404);
    if (!teacherOfClass(server, *request.session, field(*homework, "classesId")))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以删除作业"));
    const qint64 id = field(*homework, "id");
    // The loop runs over the separate list from uploadsOf, so removing from the collection does
    // not disturb it. The student's number is taken from the submission to rebuild the picture's
    // key, and removing a key that is not in the store does nothing.
    for (const QJsonObject &upload : uploadsOf(server, id)) {
        server.data().remove(kHomeworkUploadCollection, field(upload, "id"));
        pictures.remove(QStringLiteral("%1/%2").arg(id).arg(field(upload, "studentId")));
    }
    for (const QJsonObject &comment : commentsOf(server, id))
        server.data().remove(kHomeworkCommentCollection, field(comment, "id"));
    server.data().remove(kHomeworkCollection, id);
    // The homework's own picture is kept under the bare id, for example "12", so the loop over
    // keys such as "12/9" has not touched it.
    pictures.remove(QString::number(id));
    return done(QStringLiteral("删除成功"));
}

// Takes back one child's submission and leaves the homework and its comments alone. Afterwards the
// child no longer counts in "complete" and can hand in again.
SimResponse deleteUpload(SimServer &server, PictureStore &pictures, const SimRequest &request)
{
    const std::optional<QJsonObject> homework = homeworkOfPath(server, request, "homeworkId");
    const std::optional<qint64> studentId = number(request.arg(QStringLiteral("studentId")));
    if (!homework || !studentId)
        return SimResponse::refusal(QStringLiteral("该作业不存在"), 404);
    if (!teacherOfClass(server, *request.session, field(*homework, "classesId")))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以删除作业"));
    // A homework that exists without a submission from this child gets its own message, though the
    // status is 404 in both cases.
    const std::optional<QJsonObject> upload =
        homeworkUpload(server.data(), field(*homework, "id"), *studentId);
    if (!upload)
        return SimResponse::refusal(QStringLiteral("该提交不存在"), 404);
    server.data().remove(kHomeworkUploadCollection, field(*upload, "id"));
    // The bytes are stored apart from the record, so both have to be removed.
    pictures.remove(QStringLiteral("%1/%2").arg(field(*homework, "id")).arg(*studentId));
    return done(QStringLiteral("删除成功"));
}

SimResponse postComment(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> homeworkId = number(request.value(QStringLiteral("homeworkId")));
    // The pop-up box of the older list sends its text as "parentsComment", with the class.
    const bool popUp = request.has(QStringLiteral("parentsComment"));
    // When both fields are sent, "parentsComment" wins and "description" is ignored.
    const QString description =
        request.value(popUp ? QStringLiteral("parentsComment") : QStringLiteral("description"));
    if (!homeworkId || description.isEmpty())
        return SimResponse::badRequest(QStringLiteral("homeworkId and description are required"));
    // size counts UTF-16 units, so a Chinese character of the common range counts once, while most
    // emoji count at least twice.
    if (description.size() > 255)
        return SimResponse::badRequest(QStringLiteral("a comment holds at most 255 characters"));
    const std::optional<QJsonObject> homework = server.data().record(kHomeworkCollection, *homeworkId);
    if (!homework)
        return SimResponse::refusal(QStringLiteral("该作业不存在"), 404);
    const SimSession &session = *request.session;
    // An empty optional is unequal to any number, so the pop-up form is refused for an absent or
    // unreadable class as well as for a wrong one. The other form does not have its class
    // compared.
    if (popUp && number(request.value(QStringLiteral("classesId"))) != field(*homework, "classesId"))
        return SimResponse::badRequest(QStringLiteral("classesId must be the homework's class"));
    if (!memberOfClass(server, session, field(*homework, "classesId")))
        return SimResponse::refusal(QStringLiteral("只能评论自己班级的作业"));
    // The check above has already found the record of a teacher or a parent, and the session's
    // type says which of the two collections to read for the name.
    const std::optional<QJsonObject> user =
        session.userType == kTeacherUser ? sessionTeacher(server, session) : sessionParent(server, session);
    // "userType" is stored as 0 for a teacher and 1 for a parent. deleteComment needs it beside
    // "userId" to recognise the author, so the two places must keep the same coding.
    const QJsonObject stored = server.data().insert(
        kHomeworkCommentCollection,
        QJsonObject{{QStringLiteral("homeworkId"), *homeworkId},
                    {QStringLiteral("userId"), session.userId},
                    {QStringLiteral("userType"), session.userType == kTeacherUser ? 0 : 1},
                    {QStringLiteral("userName"), user ? user->value(QStringLiteral("name")) : QJsonValue()},
                    {QStringLiteral("schoolId"), schoolOf(server, *homework)},
                    {QStringLiteral("time"), double(server.nowMSecs())},
                    {QStringLiteral("description"), description},
                    {QStringLiteral("pic"), 0}});
    return accepted(QStringLiteral("评论成功"), stored.value(QStringLiteral("id")));
}

// The author may remove a comment, and so may a teacher of the class the homework belongs to,
// whoever wrote it.
SimResponse deleteComment(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
    const std::optional<QJsonObject> comment =
        id ? server.data().record(kHomeworkCommentCollection, *id) : std::nullopt;
    if (!comment)
        return SimResponse::refusal(QStringLiteral("该评论不存在"), 404);
    // May be empty when the homework is gone. The author can still delete the comment then, but
    // nobody can as the class's teacher, because the class is no longer known.
    const std::optional<QJsonObject> homework =
        server.data().record(kHomeworkCollection, field(*comment, "homeworkId"));
    const SimSession &session = *request.session;
    // The number alone is not enough, since a teacher and a parent may share it. For a comment by
    // parent 7 read by teacher 7 the ids match, but the types compare false with true, so the
    // teacher is not taken for the author.
    const bool author = field(*comment, "userId") == session.userId &&
                        (field(*comment, "userType") == 0) == (session.userType == kTeacherUser);
    if (!author && !(homework && teacherOfClass(server, session, field(*homework, "classesId"))))
        return SimResponse::refusal(QStringLiteral("只能删除自己的评论"));
    server.data().remove(kHomeworkCommentCollection, *id);
    return done(QStringLiteral("删除成功"));
}

// ----- the older list

QJsonArray finishedStudents(const SimServer &server, qint64 homeworkId)
{
    // Keeps the order of uploadsOf, the latest first, and reduces each submission to the child's
    // id and name, so texts and parents' ids stay out of the answer.
    QJsonArray students;
    for (const QJsonObject &upload : uploadsOf(server, homeworkId))
        students.append(
            QJsonObject{{QStringLiteral("studentId"), upload.value(QStringLiteral("studentId"))},
                        {QStringLiteral("studentName"), upload.value(QStringLiteral("studentName"))}});
    return students;
}

// The publishing teacher's name: the record's own, else the name stored at publishing, else the
// teacher's.
QJsonValue teacherNameOf(const SimServer &server, const QJsonObject &homework)
{
    // An empty string counts like an absent name and leads on to the next source. A stored name is
    // therefore preferred, and the teacher's record is read when neither key has one.
    for (const char *key : {"createTeacherName", "createUserName"})
        if (!homework.value(QString::fromLatin1(key)).toString().isEmpty())
            return homework.value(QString::fromLatin1(key));
    const std::optional<QJsonObject> teacher =
        server.data().record(QStringLiteral("teachers"), field(homework, "createUserId"));
    // An unknown teacher gives an empty string and not null, so the field keeps its type in the
    // answer.
    return teacher ? teacher->value(QStringLiteral("name")) : QJsonValue(QString());
}

// Follows the same steps as listHomework but knows no type and no course filter. A change to the
// rules for class or child has to be made in both.
SimResponse listOlderHomework(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    if (!classId)
        return SimResponse::badRequest(QStringLiteral("classesId is required"));
    const std::optional<SimPaging> paging = SimPaging::fromRequest(request, kHomeworkPaging);
    if (!paging)
        return SimResponse::badRequest(QStringLiteral("page and rows must be positive"));
    if (!memberOfClass(server, *request.session, *classId))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的作业"));
    qint64 studentId = 0;
    if (request.has(QStringLiteral("studentId"))) {
        const std::optional<qint64> asked = number(request.value(QStringLiteral("studentId")));
        if (!asked || !childrenInClass(server, *request.session, *classId).contains(*asked))
            return SimResponse::refusal(QStringLiteral("只能查看自己孩子的作业"));
        studentId = *asked;
    }
    QList<QJsonObject> records;
    // Activities are left out. A record without "type" reads as 0 and is listed as homework.
    for (const QJsonObject &homework :
         server.data().recordsWhere(kHomeworkCollection, QStringLiteral("classesId"), double(*classId)))
        if (field(homework, "type") == 0)
            records << homework;
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return field(a, "createTime") > field(b, "createTime");
    });
    QJsonArray answer;
    for (const QJsonObject &homework : paging->of(records)) {
        // The counts go into a copy, and the two fields peculiar to this list are added to that
        // copy. The teacher's name is looked up from the untouched record.
        QJsonObject record = withCounts(server, homework, studentId);
        record.insert(QStringLiteral("createTeacherName"), teacherNameOf(server, homework));
        record.insert(QStringLiteral("completeList"), finishedStudents(server, field(record, "id")));
        answer.append(record);
    }
    return SimResponse::json(answer);
}

// An absent or unreadable homeworkId is looked up as 0, so it ends in the same 404 as an unknown
// id when no record has that number.
SimResponse listFinished(const SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> homework = server.data().record(
        kHomeworkCollection, number(request.value(QStringLiteral("homeworkId"))).value_or(0));
    if (!homework)
        return SimResponse::refusal(QStringLiteral("该作业不存在"), 404);
    if (!memberOfClass(server, *request.session, field(*homework, "classesId")))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的作业"));
    return SimResponse::json(finishedStudents(server, field(*homework, "id")));
}

// May be called repeatedly: once a submission exists, further calls change nothing and still
// report success.
SimResponse markFinished(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    const std::optional<qint64> studentId = number(request.value(QStringLiteral("studentId")));
    const std::optional<qint64> homeworkId = number(request.value(QStringLiteral("homeworkId")));
    if (!classId || !studentId || !homeworkId)
        return SimResponse::badRequest(QStringLiteral("classesId, studentId and homeworkId are required"));
    // This one test covers the session's type, the parent's own child and the child's class,
    // because childrenInClass is empty or lacks the child when one of them fails.
    if (!childrenInClass(server, *request.session, *classId).contains(*studentId))
        return SimResponse::refusal(QStringLiteral("只能为自己的孩子确认完成"));
    const std::optional<QJsonObject> homework = server.data().record(kHomeworkCollection, *homeworkId);
    if (!homework || field(*homework, "classesId") != *classId)
        return SimResponse::refusal(QStringLiteral("该作业不存在"), 404);
    // Without this test a tap on "finished" would add a second record beside work already handed
    // in, and the child would be counted twice.
    if (!homeworkUpload(server.data(), *homeworkId, *studentId)) {
        const std::optional<QJsonObject> student =
            server.data().record(QStringLiteral("students"), *studentId);
        // The mark is an ordinary submission with empty text and no picture, so the counts and
        // lists need no special case for it. If the parent later hands in real work, submit finds
        // this record and replaces it.
        server.data().insert(kHomeworkUploadCollection,
                             QJsonObject{{QStringLiteral("homeworkId"), *homeworkId},
                                         {QStringLiteral("studentId"), *studentId},
                                         {QStringLiteral("studentName"),
                                          student ? student->value(QStringLiteral("name")) : QJsonValue()},
                                         {QStringLiteral("parentsId"), request.session->userId},
                                         {QStringLiteral("classesId"), *classId},
                                         {QStringLiteral("schoolId"), schoolOf(server, *homework)},
                                         {QStringLiteral("description"), QString()},
                                         {QStringLiteral("pic"), 0},
                                         {QStringLiteral("createTime"), double(server.nowMSecs())}});
    }
    return done(QStringLiteral("提交成功"));
}

// Homework and membership are tested before the paging, so bad page numbers are reported just to
// those who may read the comments.
SimResponse listComments(const SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> homework = server.data().record(
        kHomeworkCollection, number(request.value(QStringLiteral("homeworkId"))).value_or(0));
    if (!homework)
        return SimResponse::refusal(QStringLiteral("该作业不存在"), 404);
    if (!memberOfClass(server, *request.session, field(*homework, "classesId")))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的作业"));
    const std::optional<SimPaging> paging = SimPaging::fromRequest(request, kHomeworkPaging);
    if (!paging)
        return SimResponse::badRequest(QStringLiteral("page and rows must be positive"));
    // The full list is sorted first and cut afterwards, so the first page starts with the oldest
    // comment.
    const QList<QJsonObject> comments = commentsOf(server, field(*homework, "id"));
    QJsonArray answer;
    for (const QJsonObject &comment : paging->of(comments))
        answer.append(comment);
    return SimResponse::json(answer);
}
} // namespace

// Returns the first match, which is enough because submit and markFinished keep at most one
// submission per child and homework. The collection is narrowed by homework and the child is
// compared here.
std::optional<QJsonObject> homeworkUpload(const SimData &data, qint64 homeworkId, qint64 studentId)
{
    for (const QJsonObject &upload :
         data.recordsWhere(kHomeworkUploadCollection, QStringLiteral("homeworkId"), double(homeworkId)))
        if (field(upload, "studentId") == studentId)
            return upload;
    return std::nullopt;
}

// Makes the file's own rule available outside it, so that other callers share one definition of
// who teaches a class.
bool sessionTeachesClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    return teacherOfClass(server, session, classId);
}

// The same rule as for the lists here: teachers of the class and parents with a child in it.
bool sessionBelongsToClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    return memberOfClass(server, session, classId);
}

// Lends the strict reading of parts to other uploads. As in readParts, an empty result means
// success, and *picture is left untouched when no picture was sent.
std::optional<QString> readUploadParts(const SimRequest &request, const QStringList &fields,
                                       QByteArray *picture)
{
    return readParts(request, fields, picture);
}

// The handlers keep a reference to the server, so it must outlive the routes registered on it.
void registerHomeworkRoutes(SimServer &server)
{
    // The handlers that store, remove or serve pictures hold copies of this pointer, so they work
    // on one store, and it lives on after this function returns. Each call makes a store of its
    // own.
    auto pictures = std::make_shared<PictureStore>();

    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/homework"),
        [&server, pictures](const SimRequest &request) { return publish(server, *pictures, request); });
    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/homeworkUpload"),
        [&server, pictures](const SimRequest &request) { return submit(server, *pictures, request); });

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/homework"),
                    [&server](const SimRequest &request) { return listOlderHomework(server, request); });
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/homeworkComplete"),
                    [&server](const SimRequest &request) { return listFinished(server, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/homeworkComplete"),
                    [&server](const SimRequest &request) { return markFinished(server, request); });
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/homeworkComment"),
                    [&server](const SimRequest &request) { return listComments(server, request); });
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/homework/v2"),
                    [&server](const SimRequest &request) { return listHomework(server, request); });
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/homework/v2/:id"),
                    [&server](const SimRequest &request) { return homeworkDetail(server, request); });
    server.addRoute(QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/homework/:id"),
                    [&server, pictures](const SimRequest &request) {
                        return deleteHomework(server, *pictures, request);
                    });
    server.addRoute(
        QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/homeworkUpload/:homeworkId/:studentId"),
        [&server, pictures](const SimRequest &request) { return deleteUpload(server, *pictures, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/homeworkComment"),
                    [&server](const SimRequest &request) { return postComment(server, request); });
    server.addRoute(QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/homeworkComment/:id"),
                    [&server](const SimRequest &request) { return deleteComment(server, request); });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("file/:schoolId/homework/:month/:name"),
        [&server, pictures](const SimRequest &request) {
            // The number in the file name alone finds the record. School and month are then
            // compared with it, so a picture answers under one school and one month.
            const std::optional<qint64> id = pictureNumber(request.arg(QStringLiteral("name")));
            const std::optional<QJsonObject> homework =
                id ? server.data().record(kHomeworkCollection, *id) : std::nullopt;
            // A record created in May 2024 answers under "202405" and under no other month. The
            // month is taken in local time, so near a month's end it depends on the machine's time
            // zone. An unreadable school becomes -1, which keeps it from matching the 0 that
            // schoolOf gives for an unknown class.
            if (!homework || field(*homework, "pic") == 0 ||
                schoolOf(server, *homework) != number(request.arg(QStringLiteral("schoolId"))).value_or(-1) ||
                QDateTime::fromMSecsSinceEpoch(field(*homework, "createTime"))
                        .toString(QStringLiteral("yyyyMM")) != request.arg(QStringLiteral("month")))
                return SimResponse::notFound();
            // For a record without stored bytes the caption is the first six characters of the
            // description and the seed is its id.
            return picture(pictures->value(QString::number(*id)),
                           homework->value(QStringLiteral("description")).toString().left(6), *id);
        },
        SimAccess::File);

    server.addRoute(
        QStringLiteral("GET"),
        kSchoolRoot + QStringLiteral("file/:schoolId/homework/:homeworkId/upload/:name"),
        [&server, pictures](const SimRequest &request) {
            const std::optional<qint64> homeworkId = number(request.arg(QStringLiteral("homeworkId")));
            // Here the file name carries the student's number, while the homework's comes from the
            // path. "homework/12/upload/9.jpg" asks for the picture stored as "12/9".
            const std::optional<qint64> studentId = pictureNumber(request.arg(QStringLiteral("name")));
            const std::optional<QJsonObject> upload =
                homeworkId && studentId ? homeworkUpload(server.data(), *homeworkId, *studentId)
                                        : std::nullopt;
            // A child merely marked as finished has a submission with "pic" 0 and gets not found
            // here. The school is compared with the submission's own field, which submit and
            // markFinished both fill in.
            if (!upload || field(*upload, "pic") == 0 ||
                field(*upload, "schoolId") != number(request.arg(QStringLiteral("schoolId"))).value_or(-1))
                return SimResponse::notFound();
            // A drawn picture is captioned with the child's name, and the seed is the sum of both
            // numbers, so homework 12 and student 9 give 21.
            return picture(pictures->value(QStringLiteral("%1/%2").arg(*homeworkId).arg(*studentId)),
                           upload->value(QStringLiteral("studentName")).toString(), *homeworkId + *studentId);
        },
        SimAccess::File);
}

} // namespace sim
