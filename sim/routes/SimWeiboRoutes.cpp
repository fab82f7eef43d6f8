// The school and class feed: posts in "weibo" ("classesId" 0 for a post to the whole school), likes in
// "weiboZans" ("weiboId", "userId", "userType", "userName") and comments and replies in
// "weiboComments" ("weiboId", "userId", "userType", "userName", "toUserId" (0 for a plain comment),
// "toUserName", "description", "time"). A user sees the school posts of the session's school and the
// posts of the classes the user teaches or has a child in.
//   GET    rest/weibo (page, rows; one of: classesId 0 the school posts, classesId a class's posts,
//          classesId with all=1 the school's and that class's, studentId a parent's posts by the
//          parent's id, teacherId a teacher's posts), newest first, each with "classesName", "zanList"
//          and "commentList" (oldest first); a class the session does not belong to is refused
//   GET    rest/weibo/{id}: one such post; a missing post answers 200 with an empty body
//   POST   rest/weibo: multipart as the app's upload sends it: "description" (1 to 300 characters),
//          "classesId", the empty "typeControl" part, and under "pic" the pictures "0.png", "1.png",
//          ... (JPEG) or one empty part; a school post only by the school's administrator
//   DELETE rest/weibo/{id}: the author, a teacher of the post's class, or (school post) the
//          school's administrator
//   POST / DELETE rest/weiboZan/{id}/zan: the session user likes or stops liking a post
//   POST   rest/weiboComment (weiboId, description of 1 to 255 characters, toUserId, toUserName)
//   DELETE rest/weiboComment/{id}: its author only
// Pictures: "file/<schoolId>/weibo/<yyyyMM>/<id>/<i>.jpg", also with "@l.jpg": the uploaded bytes, or a
// drawn picture for a seeded post; the month of the post's "createTime" in local time.
#include <algorithm>
#include <functional>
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
// Posts, likes and comments sit in three tables of the server's data and are joined by "weiboId".
// Only the picture bytes live elsewhere, in the picture store that publishWeibo fills, deleteWeibo
// empties and weiboPicture reads.
const QString kWeiboPosts = QStringLiteral("weibo");
const QString kWeiboZans = QStringLiteral("weiboZans");
const QString kWeiboComments = QStringLiteral("weiboComments");
const QString kWeiboPicturePart = QStringLiteral("pic");
// Both limits are compared with QString::size(), which counts UTF-16 units. A Chinese character of
// the basic plane counts as 1 but an emoji beyond it as 2, so 151 such emoji make 302 and are over
// the post limit.
constexpr qsizetype kWeiboMaxText = 300;
constexpr qsizetype kWeiboMaxComment = 255;
// Value of the "type" field in a teacher's record that weiboIsAdministrator looks for.
constexpr qint64 kWeiboAdministratorType = 6;

// Uploaded pictures by "<postId>/<index>".
using WeiboPictureStore = QHash<QString, QByteArray>;

// Tells "not a number" apart from the number 0, which matters because a "classesId" of 0 is a
// valid request for the school's posts. Empty text also fails to parse and gives nullopt.
std::optional<qint64> weiboNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A field that is absent or not a whole number reads as 0. For "classesId" that means a school
// post, for "createUserType" a teacher, and for "pic" no pictures. `name` must be Latin-1 text.
qint64 weiboField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// The plain success answer for actions that create nothing the client needs the id of; publishing
// and commenting build their own answer with an "id".
SimResponse weiboDone(const QString &message)
{
    return SimResponse::json(
        QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), message}});
}

// The session's own record: a teacher of the session's school or a parent.
std::optional<QJsonObject> weiboSessionUser(const SimServer &server, const SimSession &session)
{
    // Teachers and parents are numbered in separate tables, so the session's id means something
    // only together with its user type. The result is empty when the table holds no such record,
    // and every caller handles that case.
    return server.data().record(session.userType == kTeacherUser ? QStringLiteral("teachers")
                                                                 : QStringLiteral("parents"),
                                session.userId);
}

// A parent session gives false at once, so deleteWeibo can ask this of any session without
// checking the user type first.
bool weiboTeachesClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    if (session.userType != kTeacherUser)
        return false;
    const std::optional<QJsonObject> teacher = weiboSessionUser(server, session);
    if (!teacher)
        return false;
    for (const QJsonValue &id : teacher->value(QStringLiteral("classIds")).toArray())
        if (id.toInteger() == classId)
            return true;
    return false;
}

// The school is part of the test: an administrator of school 2 has no such rights over a post of
// school 3. The type is read from the teacher's record on each call, so a change there takes
// effect without a new login.
bool weiboIsAdministrator(const SimServer &server, const SimSession &session, qint64 schoolId)
{
    if (session.userType != kTeacherUser)
        return false;
    const std::optional<QJsonObject> teacher = weiboSessionUser(server, session);
    return teacher && weiboField(*teacher, "type") == kWeiboAdministratorType &&
           weiboField(*teacher, "schoolId") == schoolId;
}

// Membership behind reading, publishing, liking and commenting. A teacher is matched by the
// "classIds" of the own record, a parent through the class of each child.
bool weiboMemberOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    if (session.userType == kTeacherUser)
        return weiboTeachesClass(server, session, classId);
    const std::optional<QJsonObject> parent = weiboSessionUser(server, session);
    if (!parent)
        return false;
    for (const QJsonValue &child : parent->value(QStringLiteral("studentIds")).toArray()) {
        // The class comes from the pupil's current record, so a child moved from class 7 to class
        // 8 moves the parent's access along with it. A child id without a pupil record is passed
        // over, and the remaining children are still tried.
        const std::optional<QJsonObject> student =
            server.data().record(QStringLiteral("students"), child.toInteger());
        if (student && weiboField(*student, "classesId") == classId)
            return true;
    }
    return false;
}

// The school a member of `classId` sees school posts of.
qint64 weiboSchoolOfClass(const SimServer &server, qint64 classId)
{
    const std::optional<QJsonObject> schoolClass = server.data().record(QStringLiteral("classes"), classId);
    // A class without a record gives 0 instead of an error.
    return schoolClass ? weiboField(*schoolClass, "schoolId") : 0;
}

// The one rule for who may see a post, shared by the list, the single post, likes and comments, so
// a change here changes all of them. School posts are compared with the session's school, class
// posts go by membership.
bool weiboVisible(const SimServer &server, const SimSession &session, const QJsonObject &post)
{
    const qint64 classId = weiboField(post, "classesId");
    if (classId == 0)
        return weiboField(post, "schoolId") == session.schoolId;
    return weiboMemberOfClass(server, session, classId);
}

// Both id and user type must match, because teacher 15 and parent 15 can be two different people.
// A stored type of 1 is a parent and any other value counts as a teacher. Posts, likes and
// comments all use this test for ownership.
bool weiboAuthorOf(const SimSession &session, qint64 userId, qint64 userType)
{
    const bool parent = userType == 1;
    return userId == session.userId && parent == (session.userType == kParentUser);
}

// Ascending order by a numeric field. The list is taken by value because it is sorted in place,
// and the stable sort keeps records with equal values, such as two comments of the same
// millisecond, in the order they came.
QJsonArray weiboSortedBy(QList<QJsonObject> records, const char *timeField)
{
    std::stable_sort(records.begin(), records.end(), [timeField](const QJsonObject &a, const QJsonObject &b) {
        return weiboField(a, timeField) < weiboField(b, timeField);
    });
    QJsonArray array;
    for (const QJsonObject &record : records)
        array.append(record);
    return array;
}

// A post as the answers carry it: its class name, author name, likes and comments.
QJsonObject weiboAnswerRecord(const SimServer &server, QJsonObject post)
{
    // `post` is the caller's copy, so the fields added below go into the answer only and never
    // into the stored record.
    const qint64 id = weiboField(post, "id");
    const qint64 classId = weiboField(post, "classesId");
    const std::optional<QJsonObject> schoolClass =
        classId ? server.data().record(QStringLiteral("classes"), classId) : std::nullopt;
    // A school post, or a class without a record, gets an empty string, so the key is present in
    // each answer.
    post.insert(QStringLiteral("classesName"),
                schoolClass ? schoolClass->value(QStringLiteral("name")) : QJsonValue(QString()));
    // publishWeibo stores the author's name with the post, and that stored name is kept as it was
    // at the time of posting. Only a record without the key has its author looked up, in the table
    // that "createUserType" selects.
    if (!post.contains(QStringLiteral("createUserName"))) {
        const std::optional<QJsonObject> author = server.data().record(
            weiboField(post, "createUserType") == 1 ? QStringLiteral("parents") : QStringLiteral("teachers"),
            weiboField(post, "createUserId"));
        post.insert(QStringLiteral("createUserName"),
                    author ? author->value(QStringLiteral("name")) : QJsonValue(QString()));
    }
    if (!post.contains(QStringLiteral("pic")))
        post.insert(QStringLiteral("pic"), 0);
    // Likes are ordered by record id, comments further down by their time. Both lists are gathered
    // anew for each answer, so a post record needs no update when someone likes or comments.
    post.insert(
        QStringLiteral("zanList"),
        weiboSortedBy(server.data().recordsWhere(kWeiboZans, QStringLiteral("weiboId"), double(id)), "id"));
    post.insert(
        QStringLiteral("commentList"),
        weiboSortedBy(server.data().recordsWhere(kWeiboComments, QStringLiteral("weiboId"), double(id)),
                      "time"));
    return post;
}

// Works in three steps: the parameters choose a filter, the filter and weiboVisible together
// select the posts, and only the requested page of the sorted result is filled out with names,
// likes and comments.
SimResponse listWeibo(const SimServer &server, const SimRequest &request)
{
    // The session pointer is dereferenced without a test here and in the other handlers that use
    // it, so a route leading to them must only run with a session set.
    const SimSession &session = *request.session;
    const std::optional<SimPaging> paging = SimPaging::fromRequest(request);
    if (!paging)
        return SimResponse::badRequest(QStringLiteral("page and rows are required"));

    // Each branch below either assigns this filter or returns an answer. A new branch must do the
    // same, since calling an empty std::function throws. When several selectors are sent,
    // "classesId" wins over the user ids, and "studentId" over "teacherId".
    std::function<bool(const QJsonObject &)> wanted;
    if (request.has(QStringLiteral("classesId"))) {
        const std::optional<qint64> classId = weiboNumber(request.value(QStringLiteral("classesId")));
        if (!classId)
            return SimResponse::badRequest(QStringLiteral("classesId must be a number"));
        // A foreign class is refused outright, so the client can tell it from a class that has no
        // posts yet. Class 0 skips the test because it stands for the session's own school.
        if (*classId != 0 && !weiboMemberOfClass(server, session, *classId))
            return SimResponse::refusal(QStringLiteral("只能查看自己班级的微博"));
        const bool all = request.value(QStringLiteral("all")) == QLatin1String("1");
        const qint64 schoolId = *classId ? weiboSchoolOfClass(server, *classId) : session.schoolId;
        const qint64 id = *classId;
        // With classesId=7 and all=1, posts of class 7 and school posts of class 7's school pass,
        // while posts of class 8 do not. Without all=1 only class 7 remains. With classesId=0 only
        // school posts pass, because a class post never has class 0.
        wanted = [id, all, schoolId](const QJsonObject &post) {
            const qint64 postClass = weiboField(post, "classesId");
            if (postClass == 0)
                return (id == 0 || all) && weiboField(post, "schoolId") == schoolId;
            return postClass == id;
        };
    } else if (request.has(QStringLiteral("studentId")) || request.has(QStringLiteral("teacherId"))) {
        // Despite its name, "studentId" is compared with the id of the parent who wrote the post.
        // The flag keeps a teacher with the same number out of the result, and the other way round
        // for "teacherId".
        const bool parents = request.has(QStringLiteral("studentId"));
        const std::optional<qint64> userId =
            weiboNumber(request.value(parents ? QStringLiteral("studentId") : QStringLiteral("teacherId")));
        if (!userId)
            return SimResponse::badRequest(QStringLiteral("the user id must be a number"));
        const qint64 id = *userId;
        wanted = [id, parents](const QJsonObject &post) {
            return weiboField(post, "createUserId") == id &&
                   (weiboField(post, "createUserType") == 1) == parents;
        };
    } else {
        return SimResponse::badRequest(QStringLiteral("classesId, studentId or teacherId is required"));
    }

    QList<QJsonObject> posts;
    // The visibility test is needed besides the filter: asking by author involves no membership
    // check above, so this is what limits the answer to posts of the session's own school and
    // classes.
    for (const QJsonObject &post : server.data().records(kWeiboPosts))
        if (wanted(post) && weiboVisible(server, session, post))
            posts << post;
    // Newest first. The sort has to come before the page is cut, otherwise each page would be
    // ordered only within itself.
    std::stable_sort(posts.begin(), posts.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return weiboField(a, "createTime") > weiboField(b, "createTime");
    });
    QJsonArray answer;
    // The bounds let a page run past the end: with 12 posts, first() at 10 and rows() at 5, posts
    // 10 and 11 are answered, and a later page gives an empty array. The costly lookups of
    // weiboAnswerRecord are made only for posts on the page.
    for (qsizetype i = paging->first(); i < posts.size() && i < paging->first() + paging->rows(); ++i)
        answer.append(weiboAnswerRecord(server, posts.at(i)));
    return SimResponse::json(answer);
}

// Shared by the routes with a post id in their path. An id that is not a number gives the same
// empty result as an id without a post, so callers have one case to handle.
std::optional<QJsonObject> weiboOfPath(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = weiboNumber(request.arg(QStringLiteral("id")));
    return id ? server.data().record(kWeiboPosts, *id) : std::nullopt;
}

SimResponse weiboDetail(const SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> post = weiboOfPath(server, request);
    // This test must precede the visibility test, which needs a record to look at.
    if (!post)
        return SimResponse::text(QString());
    if (!weiboVisible(server, *request.session, *post))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的微博"));
    return SimResponse::json(weiboAnswerRecord(server, *post));
}

// The two bytes are the marker each JPEG begins with, and checking them first spares the decoding
// of data that is plainly something else. The decoding then rejects a body that has the marker but
// no readable image.
bool weiboIsJpeg(const QByteArray &data)
{
    return data.startsWith("\xff\xd8") && !QImage::fromData(data, "JPEG").isNull();
}

// The pictures of a post as the app's upload sends them; the reason when the body is not that.
std::optional<QString> weiboReadParts(const SimRequest &request, QList<QByteArray> *pictures)
{
    // Returns nullopt on success and the reason otherwise. `pictures` must be empty on entry,
    // because its size serves as the number of the next picture. After a failure it may hold the
    // pictures read so far, so the caller must not use it then.
    if (request.parts.isEmpty())
        return QStringLiteral("a multipart body is required");
    int typeControls = 0;
    int emptyGroups = 0;
    for (const SimPart &part : request.parts) {
        if (!part.isFile()) {
            // The two text fields are only checked by name here; publishWeibo reads and checks
            // their values.
            if (part.name != QLatin1String("description") && part.name != QLatin1String("classesId"))
                return QStringLiteral("unexpected field %1").arg(part.name);
        } else if (part.name == QLatin1String("typeControl")) {
            if (!part.data.isEmpty())
                return QStringLiteral("the typeControl part must be empty");
            ++typeControls;
        } else if (part.name == kWeiboPicturePart && part.data.isEmpty()) {
            ++emptyGroups;
        } else if (part.name == kWeiboPicturePart) {
            // The list's size is the number expected next: with two pictures read, the third must
            // be "2.png". Parts must therefore arrive in order and without gaps, which makes the
            // list position equal to the index used later in the store key and the picture's
            // address.
            if (part.fileName != QStringLiteral("%1.png").arg(pictures->size()))
                return QStringLiteral("picture %1 must be named %1.png").arg(pictures->size());
            // The file name ends in .png although the content is a JPEG, so the format is judged
            // by the declared content type and the bytes, not by the name.
            if (part.contentType != QLatin1String("image/jpeg") || !weiboIsJpeg(part.data))
                return QStringLiteral("a picture must be a JPEG sent as image/jpeg");
            pictures->append(part.data);
        } else {
            return QStringLiteral("unexpected file part %1").arg(part.name);
        }
    }
    if (typeControls != 1)
        return QStringLiteral("one empty typeControl part is required");
    if (pictures->size() > 9)
        return QStringLiteral("at most nine pictures");
    // Without pictures exactly one empty "pic" part must be present, and with pictures none. Two
    // pictures plus an empty part give 0 against 1 and are refused, as is a body with no "pic"
    // part at all.
    if ((pictures->isEmpty() ? 1 : 0) != emptyGroups)
        return QStringLiteral("the pic group is required: pictures, or one empty part without");
    return std::nullopt;
}

// All checks come before the insert, so a refused request leaves neither a post nor pictures
// behind. Malformed input is answered as a bad request before any question of rights is asked.
SimResponse publishWeibo(SimServer &server, WeiboPictureStore &store, const SimRequest &request)
{
    const SimSession &session = *request.session;
    const std::optional<qint64> classId = weiboNumber(request.value(QStringLiteral("classesId")));
    if (!classId)
        return SimResponse::badRequest(QStringLiteral("classesId is required"));
    QList<QByteArray> pictures;
    if (const std::optional<QString> malformed = weiboReadParts(request, &pictures))
        return SimResponse::badRequest(*malformed);
    const QString description = request.value(QStringLiteral("description"));
    if (description.isEmpty() || description.size() > kWeiboMaxText)
        return SimResponse::badRequest(QStringLiteral("description holds 1 to 300 characters"));
    // A school post always goes to the session's own school, so that is the school the
    // administrator's right is checked for.
    if (*classId == 0 && !weiboIsAdministrator(server, session, session.schoolId))
        return SimResponse::refusal(QStringLiteral("只有学校管理员可以发布校园微博"));
    // Membership is enough here, so parents may post to a child's class as well as teachers to
    // theirs.
    if (*classId != 0 && !weiboMemberOfClass(server, session, *classId))
        return SimResponse::refusal(QStringLiteral("只能在自己的班级发布微博"));
    const std::optional<QJsonObject> user = weiboSessionUser(server, session);
    // The insert has to come first, because the picture keys, the push and the answer all need the
    // id of the stored record. "pic" holds the number of pictures, not their content, and sets the
    // range of indexes weiboPicture accepts.
    const QJsonObject stored = server.data().insert(
        kWeiboPosts,
        QJsonObject{
            {QStringLiteral("classesId"), *classId},
            {QStringLiteral("schoolId"), *classId ? weiboSchoolOfClass(server, *classId) : session.schoolId},
            {QStringLiteral("createUserId"), session.userId},
            {QStringLiteral("createUserType"), session.userType == kParentUser ? 1 : 0},
            {QStringLiteral("createUserName"), user ? user->value(QStringLiteral("name")) : QJsonValue()},
            {QStringLiteral("description"), description},
            {QStringLiteral("pic"), pictures.size()},
            {QStringLiteral("createTime"), double(server.nowMSecs())}});
    // Two pictures of post 12 are kept as "12/0" and "12/1". deleteWeibo and weiboPicture build
    // the same keys, so a change of the format must be made in all three places.
    for (qsizetype i = 0; i < pictures.size(); ++i)
        store.insert(QStringLiteral("%1/%2").arg(weiboField(stored, "id")).arg(i), pictures.at(i));
    // Everyone of the class hears of a class post, everyone of the school of a school post.
    server.push(*classId ? QStringLiteral("brell_classes_%1").arg(*classId)
                         : QStringLiteral("brell_school_%1").arg(weiboField(stored, "schoolId")),
                QStringLiteral("weibo"), weiboField(stored, "id"),
                (*classId ? QStringLiteral("班级微博：%1") : QStringLiteral("校园微博：%1"))
                    .arg(description.left(50)),
                SimPushRegistry::accountOf(session));
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                         {QStringLiteral("message"), QStringLiteral("发布成功")},
                                         {QStringLiteral("id"), stored.value(QStringLiteral("id"))}});
}

SimResponse deleteWeibo(SimServer &server, WeiboPictureStore &store, const SimRequest &request)
{
    const SimSession &session = *request.session;
    const std::optional<QJsonObject> post = weiboOfPath(server, request);
    if (!post)
        return SimResponse::refusal(QStringLiteral("该微博不存在"), 404);
    const qint64 classId = weiboField(*post, "classesId");
    // Three independent grounds, any of which is enough. The class and school cases exclude each
    // other: an administrator who neither wrote a class post nor teaches that class cannot delete
    // it, and a class teacher gains no right over school posts.
    const bool allowed =
        weiboAuthorOf(session, weiboField(*post, "createUserId"), weiboField(*post, "createUserType")) ||
        (classId != 0 && weiboTeachesClass(server, session, classId)) ||
        (classId == 0 && weiboIsAdministrator(server, session, weiboField(*post, "schoolId")));
    if (!allowed)
        return SimResponse::refusal(QStringLiteral("只能删除自己的微博"));
    const qint64 id = weiboField(*post, "id");
    // Likes and comments refer to the post by id only, so they have to be removed here along with
    // it, or they would stay in their tables with no post to belong to.
    for (const QJsonObject &zan :
         server.data().recordsWhere(kWeiboZans, QStringLiteral("weiboId"), double(id)))
        server.data().remove(kWeiboZans, weiboField(zan, "id"));
    for (const QJsonObject &comment :
         server.data().recordsWhere(kWeiboComments, QStringLiteral("weiboId"), double(id)))
        server.data().remove(kWeiboComments, weiboField(comment, "id"));
    // The post's picture count gives the keys to drop. For a post without uploaded pictures the
    // keys do not exist, and removing a missing key from a QHash does nothing.
    for (qint64 i = 0; i < weiboField(*post, "pic"); ++i)
        store.remove(QStringLiteral("%1/%2").arg(id).arg(i));
    server.data().remove(kWeiboPosts, id);
    return weiboDone(QStringLiteral("删除成功"));
}

// The session user's like of a post, if there is one. It goes through the post's likes with
// weiboAuthorOf, so a teacher and a parent sharing a number do not take each other's like.
std::optional<QJsonObject> weiboZanOf(const SimServer &server, const SimSession &session, qint64 postId)
{
    for (const QJsonObject &zan :
         server.data().recordsWhere(kWeiboZans, QStringLiteral("weiboId"), double(postId)))
        if (weiboAuthorOf(session, weiboField(zan, "userId"), weiboField(zan, "userType")))
            return zan;
    return std::nullopt;
}

SimResponse zanWeibo(SimServer &server, const SimRequest &request, bool like)
{
    const SimSession &session = *request.session;
    const std::optional<QJsonObject> post = weiboOfPath(server, request);
    if (!post)
        return SimResponse::refusal(QStringLiteral("该微博不存在"), 404);
    if (!weiboVisible(server, session, *post))
        return SimResponse::refusal(QStringLiteral("只能操作自己班级的微博"));
    // Looking for an earlier like makes both actions repeatable: a second like adds no second
    // record, and taking back a like that is not there changes nothing. All of these cases still
    // answer success.
    const std::optional<QJsonObject> earlier = weiboZanOf(server, session, weiboField(*post, "id"));
    if (like && !earlier) {
        const std::optional<QJsonObject> user = weiboSessionUser(server, session);
        // The name is stored with the like, so the "zanList" of an answer needs no user lookup.
        server.data().insert(
            kWeiboZans, QJsonObject{{QStringLiteral("weiboId"), post->value(QStringLiteral("id"))},
                                    {QStringLiteral("userId"), session.userId},
                                    {QStringLiteral("userType"), session.userType == kParentUser ? 1 : 0},
                                    {QStringLiteral("userName"),
                                     user ? user->value(QStringLiteral("name")) : QJsonValue()}});
    } else if (!like && earlier) {
        server.data().remove(kWeiboZans, weiboField(*earlier, "id"));
    }
    return weiboDone(like ? QStringLiteral("点赞成功") : QStringLiteral("已取消"));
}

// Serves plain comments and replies alike; the post comes from the "weiboId" field of the body
// instead of the path. The checks run from form to existence to visibility, and nothing is stored
// until all have passed.
SimResponse commentWeibo(SimServer &server, const SimRequest &request)
{
    const SimSession &session = *request.session;
    const std::optional<qint64> postId = weiboNumber(request.value(QStringLiteral("weiboId")));
    const QString description = request.value(QStringLiteral("description"));
    if (!postId || description.isEmpty())
        return SimResponse::badRequest(QStringLiteral("weiboId and description are required"));
    if (description.size() > kWeiboMaxComment)
        return SimResponse::badRequest(QStringLiteral("a comment holds at most 255 characters"));
    const std::optional<QJsonObject> post = server.data().record(kWeiboPosts, *postId);
    if (!post)
        return SimResponse::refusal(QStringLiteral("该微博不存在"), 404);
    if (!weiboVisible(server, session, *post))
        return SimResponse::refusal(QStringLiteral("只能评论自己班级的微博"));
    // A missing or unreadable id becomes 0, which makes it a plain comment. The name sent along is
    // then dropped, so a record with "toUserId" 0 never carries a "toUserName".
    const qint64 toUserId = weiboNumber(request.value(QStringLiteral("toUserId"))).value_or(0);
    const std::optional<QJsonObject> user = weiboSessionUser(server, session);
    const QJsonObject stored = server.data().insert(
        kWeiboComments,
        QJsonObject{{QStringLiteral("weiboId"), *postId},
                    {QStringLiteral("userId"), session.userId},
                    {QStringLiteral("userType"), session.userType == kParentUser ? 1 : 0},
                    {QStringLiteral("userName"), user ? user->value(QStringLiteral("name")) : QJsonValue()},
                    {QStringLiteral("toUserId"), toUserId},
                    {QStringLiteral("toUserName"),
                     toUserId ? request.value(QStringLiteral("toUserName")) : QString()},
                    {QStringLiteral("description"), description},
                    {QStringLiteral("time"), double(server.nowMSecs())}});
    // The new id goes back to the client because the route that deletes a comment takes it in its
    // path.
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                         {QStringLiteral("message"), QStringLiteral("评论成功")},
                                         {QStringLiteral("id"), stored.value(QStringLiteral("id"))}});
}

SimResponse deleteWeiboComment(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = weiboNumber(request.arg(QStringLiteral("id")));
    const std::optional<QJsonObject> comment = id ? server.data().record(kWeiboComments, *id) : std::nullopt;
    if (!comment)
        return SimResponse::refusal(QStringLiteral("该评论不存在"), 404);
    // Only authorship counts here: the class teacher and the post's author cannot remove someone
    // else's comment this way. The post itself is not consulted, so writers can still delete their
    // comment after leaving the class.
    if (!weiboAuthorOf(*request.session, weiboField(*comment, "userId"), weiboField(*comment, "userType")))
        return SimResponse::refusal(QStringLiteral("只能删除自己的评论"));
    server.data().remove(kWeiboComments, *id);
    return weiboDone(QStringLiteral("删除成功"));
}

// "<n>@l.jpg" or "<n>.jpg": n.
std::optional<qint64> weiboPictureIndex(QString name)
{
    if (name.endsWith(QLatin1String("@l.jpg")))
        name.chop(int(qstrlen("@l.jpg")));
    else if (name.endsWith(QLatin1String(".jpg")))
        name.chop(int(qstrlen(".jpg")));
    else
        return std::nullopt;
    return weiboNumber(name);
}

// The address has to agree with the post in every part, and any mismatch gets the same plain
// not-found answer. The session is not used here.
SimResponse weiboPicture(const SimServer &server, const WeiboPictureStore &store, const SimRequest &request)
{
    const std::optional<qint64> index = weiboPictureIndex(request.arg(QStringLiteral("name")));
    const std::optional<QJsonObject> post = weiboOfPath(server, request);
    // The order matters: `post` and `index` are tested before they are dereferenced. An index must
    // be below the picture count, so with "pic" 3 only 0 to 2 pass. A school that is not a number
    // becomes -1. The month is worked out in the machine's time zone, so a post made near midnight
    // at a month's end can fall in a different month on another machine.
    if (!post || !index || *index < 0 || *index >= weiboField(*post, "pic") ||
        weiboField(*post, "schoolId") != weiboNumber(request.arg(QStringLiteral("schoolId"))).value_or(-1) ||
        QDateTime::fromMSecsSinceEpoch(weiboField(*post, "createTime")).toString(QStringLiteral("yyyyMM")) !=
            request.arg(QStringLiteral("month")))
        return SimResponse::notFound();
    const QByteArray uploaded = store.value(QStringLiteral("%1/%2").arg(weiboField(*post, "id")).arg(*index));
    // With no bytes in the store a picture is drawn instead: for index 0 of post 12 it gets the
    // text "1" and the number 12 * 10 + 0 = 120. The number depends only on post and index, and it
    // differs between pictures as long as the index stays below 10.
    return SimResponse::bytes(
        "image/jpeg", uploaded.isEmpty() ? SimPictures::photoJpeg(QStringLiteral("%1").arg(*index + 1),
                                                                  weiboField(*post, "id") * 10 + *index)
                                         : uploaded);
}
} // namespace

void registerWeiboRoutes(SimServer &server)
{
    // One store is shared by the publish, delete and picture routes. Each of their lambdas holds a
    // shared_ptr copy, so the store lives as long as the routes do. The server is captured by
    // reference and must outlive them.
    auto store = std::make_shared<WeiboPictureStore>();
    const QString root = kSchoolRoot;
    server.addRoute(QStringLiteral("GET"), root + QStringLiteral("rest/weibo"),
                    [&server](const SimRequest &request) { return listWeibo(server, request); });
    server.addRoute(QStringLiteral("GET"), root + QStringLiteral("rest/weibo/:id"),
                    [&server](const SimRequest &request) { return weiboDetail(server, request); });
    server.addRoute(
        QStringLiteral("POST"), root + QStringLiteral("rest/weibo"),
        [&server, store](const SimRequest &request) { return publishWeibo(server, *store, request); });
    server.addRoute(
        QStringLiteral("DELETE"), root + QStringLiteral("rest/weibo/:id"),
        [&server, store](const SimRequest &request) { return deleteWeibo(server, *store, request); });
    // Liking and taking back a like share one path and one handler; the HTTP method decides the
    // flag.
    server.addRoute(QStringLiteral("POST"), root + QStringLiteral("rest/weiboZan/:id/zan"),
                    [&server](const SimRequest &request) { return zanWeibo(server, request, true); });
    server.addRoute(QStringLiteral("DELETE"), root + QStringLiteral("rest/weiboZan/:id/zan"),
                    [&server](const SimRequest &request) { return zanWeibo(server, request, false); });
    server.addRoute(QStringLiteral("POST"), root + QStringLiteral("rest/weiboComment"),
                    [&server](const SimRequest &request) { return commentWeibo(server, request); });
    server.addRoute(QStringLiteral("DELETE"), root + QStringLiteral("rest/weiboComment/:id"),
                    [&server](const SimRequest &request) { return deleteWeiboComment(server, request); });
    // Registered with file access, unlike the other routes here, and its handler is the one that
    // does without request.session.
    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/weibo/:month/:id/:name"),
        [&server, store](const SimRequest &request) { return weiboPicture(server, *store, request); },
        SimAccess::File);
}

} // namespace sim
