// The stars of a class and their comments (school root, session required):
//   GET rest/star (classesId, page, rows): the class's stars, newest first, each with "classesName";
//        a teacher of the class or a parent with a child in it
//   POST rest/star multipart (name, description, classesId, one JPEG part "picture" named "0.png"
//        and the empty "typeControl" part): a teacher of the class only
//   GET rest/star/{id}, DELETE rest/star/{id} (a teacher of the star's class only; the star goes
//        with its comments)
//   GET rest/starComment (page, rows, starId): oldest first
//   POST rest/starComment (starId, description of 1 to 255 characters): a member of the class
//   DELETE rest/starComment/{id}: a teacher of the star's class or the comment's author
// Pictures: "file/<schoolId>/star/<id>.jpg" and "<id>@l.jpg".
#include "routes/SimStarRoutes.h"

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
// The bad-request text in starPaging spells this limit out, so the two have to change together.
constexpr int kStarMaxRows = 1000;
// Compared with QString::size(), which counts UTF-16 units, so a character outside the basic
// plane, such as many emoji, uses two of the 255. The message in postComment names the number too.
constexpr qsizetype kStarCommentMaxLength = 255;
const QString kStarPicturePart = QStringLiteral("picture");

// Posted pictures by star id.
using StarPictures = QHash<qint64, QByteArray>;

// Empty text, trailing letters and values beyond 64 bits give no value instead of 0, so callers
// can tell an unusable number from a real one.
std::optional<qint64> starNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A field that is absent or holds no whole number reads as 0, so the result alone does not show
// whether the field was there.
qint64 starField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// Builds the success answer of the routes that change data. Posting passes the id of the stored
// record; deleting leaves the default null, and the "id" key then stays out of the answer.
SimResponse starDone(const QString &message, const QJsonValue &id = QJsonValue())
{
    QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("message"), message}};
    if (!id.isNull() && !id.isUndefined())
        answer.insert(QStringLiteral("id"), id);
    return SimResponse::json(answer);
}

// Teachers and parents live in separate collections, so the user type has to pick the collection
// before userId means anything. Another user type or a missing record gives no value.
std::optional<QJsonObject> starUser(const SimServer &server, const SimSession &session)
{
    if (session.userType == kTeacherUser)
        return server.data().record(QStringLiteral("teachers"), session.userId);
    if (session.userType == kParentUser)
        return server.data().record(QStringLiteral("parents"), session.userId);
    return std::nullopt;
}

// The classes come from the teacher's stored record at every call and not from the session, so a
// changed "classIds" counts from the next request on.
bool starTeacherOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    // A parent's id may equal some teacher's id, so the type must be settled before the lookup
    // among the teachers.
    if (session.userType != kTeacherUser)
        return false;
    const std::optional<QJsonObject> teacher =
        server.data().record(QStringLiteral("teachers"), session.userId);
    if (!teacher)
        return false;
    for (const QJsonValue &id : teacher->value(QStringLiteral("classIds")).toArray())
        if (id.toInteger() == classId)
            return true;
    return false;
}

// A teacher qualifies through "classIds", a parent through the children: each of the "studentIds"
// leads to a student record whose "classesId" is compared. For a parent with children in classes 3
// and 5, asking for class 5 fails on the first child and succeeds on the second.
bool starMemberOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    if (starTeacherOfClass(server, session, classId))
        return true;
    if (session.userType != kParentUser)
        return false;
    const std::optional<QJsonObject> parent = server.data().record(QStringLiteral("parents"), session.userId);
    if (!parent)
        return false;
    for (const QJsonValue &child : parent->value(QStringLiteral("studentIds")).toArray()) {
        const std::optional<QJsonObject> student =
            server.data().record(QStringLiteral("students"), child.toInteger());
        // A child id without a student record is passed over, so the other children can still
        // match.
        if (student && starField(*student, "classesId") == classId)
            return true;
    }
    return false;
}

// The paging parameters; the reason when they are missing or out of range.
std::optional<QString> starPaging(const SimRequest &request, int *page, int *rows)
{
    // The two out parameters are written only on success; on failure they keep the caller's values
    // and the returned text becomes the bad-request answer.
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kStarMaxRows));
    if (!paging)
        return QStringLiteral("page and rows (1 to 1000) are required");
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    *page = int(paging->page());
    *rows = int(paging->rows());
    return std::nullopt;
}

// Cuts one page out of a list that is already sorted. Pages count from 0: page 2 with 20 rows
// starts at index 40 and stops after 20 entries or at the end of the list. A page past the end
// gives an empty array, not an error.
QJsonArray starPage(const QList<QJsonObject> &records, int page, int rows)
{
    QJsonArray entries;
    // Widening the page before the multiplication keeps the product out of int, which a high page
    // times many rows could overflow.
    for (qsizetype i = qsizetype(page) * rows; i < records.size() && entries.size() < rows; ++i)
        entries.append(records.at(i));
    return entries;
}

// Works on its own copy of the star, so the keys added here reach the answer but not the stored
// record.
QJsonObject starAnswer(const SimServer &server, QJsonObject star)
{
    const std::optional<QJsonObject> schoolClass =
        server.data().record(QStringLiteral("classes"), starField(star, "classesId"));
    // A star whose class has no record still gets the key, with empty text.
    star.insert(QStringLiteral("classesName"),
                schoolClass ? schoolClass->value(QStringLiteral("name")) : QJsonValue(QString()));
    // A record without an update time answers with an explicit null, so the key is present either
    // way.
    if (!star.contains(QStringLiteral("updateTime")))
        star.insert(QStringLiteral("updateTime"), QJsonValue());
    return star;
}

// The result is a list of copies, which lets deleteStar remove the stored comments while it walks
// through them.
QList<QJsonObject> commentsOfStar(const SimServer &server, qint64 starId)
{
    QList<QJsonObject> comments =
        server.data().recordsWhere(kStarCommentCollection, QStringLiteral("starId"), double(starId));
    // The stable sort keeps comments of the same millisecond in the order the store gave them, so
    // they do not change places between pages. A time that is no number counts as 0 and comes
    // first.
    std::stable_sort(comments.begin(), comments.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("time")).toDouble() < b.value(QStringLiteral("time")).toDouble();
    });
    return comments;
}

// Checks run from the cheapest to the lookup: the class number, the paging, then membership. Only
// after that are the stars fetched, sorted as a whole and cut to a page, since sorting a single
// page would not give the newest stars overall.
SimResponse listStars(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> classId = starNumber(request.value(QStringLiteral("classesId")));
    if (!classId)
        return SimResponse::badRequest(QStringLiteral("classesId is required"));
    int page = 0;
    int rows = 0;
    if (const std::optional<QString> bad = starPaging(request, &page, &rows))
        return SimResponse::badRequest(*bad);
    if (!starMemberOfClass(server, *request.session, *classId))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的明星"));
    QList<QJsonObject> stars =
        server.data().recordsWhere(kStarCollection, QStringLiteral("classesId"), double(*classId));
    // Descending, so a "createTime" holding the empty text counts as 0 and its star lands at the
    // end.
    std::stable_sort(stars.begin(), stars.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("createTime")).toDouble() >
               b.value(QStringLiteral("createTime")).toDouble();
    });
    for (QJsonObject &star : stars)
        star = starAnswer(server, star);
    return SimResponse::json(starPage(stars, page, rows));
}

// The text fields of a star post and its one picture; the reason when the body is not what the
// app's upload sends.
std::optional<QString> readStarParts(const SimRequest &request, QByteArray *picture)
{
    // Each part is checked against a closed list, and the first one that does not fit ends the
    // reading. Missing text fields are not noticed here; postStar checks "classesId" and "name"
    // itself, and a missing description is not refused.
    if (request.parts.isEmpty())
        return QStringLiteral("a multipart body is required");
    int typeControls = 0;
    int pictures = 0;
    for (const SimPart &part : request.parts) {
        if (!part.isFile()) {
            if (part.name != QLatin1String("name") && part.name != QLatin1String("description") &&
                part.name != QLatin1String("classesId"))
                return QStringLiteral("unexpected field %1").arg(part.name);
        } else if (part.name == QLatin1String("typeControl") && part.data.isEmpty()) {
            // Only an empty file part counts as "typeControl"; one with content falls through to
            // the refusal below.
            ++typeControls;
        } else if (part.name == kStarPicturePart && part.fileName == QLatin1String("0.png") &&
                   part.contentType == QLatin1String("image/jpeg") &&
                   !QImage::fromData(part.data, "JPEG").isNull()) {
            *picture = part.data;
            // The bytes are decoded just to prove that they are a JPEG image, and are then kept as
            // sent. The part is named "0.png" although its type and content must be JPEG.
            ++pictures;
        } else {
            return QStringLiteral("unexpected file part %1").arg(part.name);
        }
    }
    // Catches missing and repeated parts: two valid pictures pass the loop but fail here. By then
    // `picture` is already filled, so a caller may use it only when no reason is returned.
    if (typeControls != 1 || pictures != 1)
        return QStringLiteral("one picture part and one empty typeControl part are required");
    return std::nullopt;
}

// The right to post is checked before the parts, so an upload from someone outside the class is
// refused without decoding its picture. Nothing is stored until every check has passed.
SimResponse postStar(SimServer &server, StarPictures &pictures, const SimRequest &request)
{
    const std::optional<qint64> classId = starNumber(request.value(QStringLiteral("classesId")));
    if (!classId)
        return SimResponse::badRequest(QStringLiteral("classesId is required"));
    if (!starTeacherOfClass(server, *request.session, *classId))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以添加明星"));
    QByteArray picture;
    if (const std::optional<QString> malformed = readStarParts(request, &picture))
        return SimResponse::badRequest(*malformed);
    const QString name = request.value(QStringLiteral("name"));
    if (name.isEmpty())
        return SimResponse::badRequest(QStringLiteral("name is required"));
    // May be dereferenced below without a test: starTeacherOfClass has just found this same
    // teacher record.
    const std::optional<QJsonObject> teacher = starUser(server, *request.session);
    const QJsonObject stored = server.data().insert(
        kStarCollection,
        QJsonObject{{QStringLiteral("classesId"), *classId},
                    {QStringLiteral("schoolId"), request.session->schoolId},
                    {QStringLiteral("name"), name},
                    {QStringLiteral("description"), request.value(QStringLiteral("description"))},
                    {QStringLiteral("createTeacherId"), request.session->userId},
                    {QStringLiteral("createTeacherName"), teacher->value(QStringLiteral("name"))},
                    {QStringLiteral("createTime"), double(server.nowMSecs())},
                    {QStringLiteral("updateTime"), double(server.nowMSecs())}});
    // The picture is filed under the id the store gave the new record, so the insertion has to
    // come first. It is kept beside the data and not in it, which is why deleteStar has to clear
    // both.
    pictures.insert(starField(stored, "id"), picture);
    return starDone(QStringLiteral("发布成功"), stored.value(QStringLiteral("id")));
}

// Text that is no number and an id without a record both give no value, so callers need a single
// "not found" branch.
std::optional<QJsonObject> starOf(SimServer &server, const QString &text)
{
    const std::optional<qint64> id = starNumber(text);
    return id ? server.data().record(kStarCollection, *id) : std::nullopt;
}

SimResponse oneStar(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> star = starOf(server, request.arg(QStringLiteral("id")));
    if (!star)
        return SimResponse::refusal(QStringLiteral("该明星不存在"), 404);
    // The class is known only from the star itself, so existence has to be settled before
    // membership.
    if (!starMemberOfClass(server, *request.session, starField(*star, "classesId")))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的明星"));
    return SimResponse::json(starAnswer(server, *star));
}

SimResponse deleteStar(SimServer &server, StarPictures &pictures, const SimRequest &request)
{
    const std::optional<QJsonObject> star = starOf(server, request.arg(QStringLiteral("id")));
    if (!star)
        return SimResponse::refusal(QStringLiteral("该明星不存在"), 404);
    if (!starTeacherOfClass(server, *request.session, starField(*star, "classesId")))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以删除明星"));
    const qint64 id = starField(*star, "id");
    // Comments refer to the star by id, so they are removed along with it; otherwise they would
    // remain in the store without a star.
    for (const QJsonObject &comment : commentsOfStar(server, id))
        server.data().remove(kStarCommentCollection, starField(comment, "id"));
    server.data().remove(kStarCollection, id);
    // Does nothing for a star that has no posted picture.
    pictures.remove(id);
    return starDone(QStringLiteral("删除成功"));
}

// The star is looked up first, but bad paging is reported before a missing star: a request with
// both faults gets the bad-request answer, not the 404.
SimResponse listComments(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> star = starOf(server, request.value(QStringLiteral("starId")));
    int page = 0;
    int rows = 0;
    if (const std::optional<QString> bad = starPaging(request, &page, &rows))
        return SimResponse::badRequest(*bad);
    if (!star)
        return SimResponse::refusal(QStringLiteral("该明星不存在"), 404);
    if (!starMemberOfClass(server, *request.session, starField(*star, "classesId")))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的明星"));
    return SimResponse::json(starPage(commentsOfStar(server, starField(*star, "id")), page, rows));
}

SimResponse postComment(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> star = starOf(server, request.value(QStringLiteral("starId")));
    const QString description = request.value(QStringLiteral("description"));
    // A text of 255 units passes and one of 256 is refused. This comes before the test for the
    // star, so an empty comment on an unknown star is a bad request.
    if (description.isEmpty() || description.size() > kStarCommentMaxLength)
        return SimResponse::badRequest(QStringLiteral("a comment holds 1 to 255 characters"));
    if (!star)
        return SimResponse::refusal(QStringLiteral("该明星不存在"), 404);
    const SimSession &session = *request.session;
    if (!starMemberOfClass(server, session, starField(*star, "classesId")))
        return SimResponse::refusal(QStringLiteral("只能评论自己班级的明星"));
    const std::optional<QJsonObject> user = starUser(server, session);
    // The school is taken from the star, while the author's id, type and name come from the
    // session's user. The name is copied into the comment, so a later change of the user's record
    // does not reach it. Type 0 or 1 is what deleteComment later compares.
    const QJsonObject stored = server.data().insert(
        kStarCommentCollection,
        QJsonObject{{QStringLiteral("starId"), starField(*star, "id")},
                    {QStringLiteral("schoolId"), starField(*star, "schoolId")},
                    {QStringLiteral("userId"), session.userId},
                    {QStringLiteral("userType"), session.userType == kTeacherUser ? 0 : 1},
                    {QStringLiteral("userName"), user ? user->value(QStringLiteral("name")) : QJsonValue()},
                    {QStringLiteral("time"), double(server.nowMSecs())},
                    {QStringLiteral("description"), description}});
    return starDone(QStringLiteral("评论成功"), stored.value(QStringLiteral("id")));
}

SimResponse deleteComment(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = starNumber(request.arg(QStringLiteral("id")));
    const std::optional<QJsonObject> comment =
        id ? server.data().record(kStarCommentCollection, *id) : std::nullopt;
    if (!comment)
        return SimResponse::refusal(QStringLiteral("该评论不存在"), 404);
    // The star is needed only to let a teacher of its class delete. If it has no record, the
    // author can still remove the comment.
    const std::optional<QJsonObject> star =
        server.data().record(kStarCollection, starField(*comment, "starId"));
    const SimSession &session = *request.session;
    // The id alone does not identify the author, as a teacher and a parent may share one. With a
    // comment by teacher 7 (type 0) and a session of parent 7, the ids match but the type test
    // compares true with false, so the parent is not the author.
    const bool author = starField(*comment, "userId") == session.userId &&
                        (starField(*comment, "userType") == 0) == (session.userType == kTeacherUser);
    if (!author && !(star && starTeacherOfClass(server, session, starField(*star, "classesId"))))
        return SimResponse::refusal(QStringLiteral("只能删除自己的评论"));
    server.data().remove(kStarCommentCollection, *id);
    return starDone(QStringLiteral("删除成功"));
}

// Serves both picture names of a star with the same image; the "@l" form only changes how much of
// the name is cut off to reach the id.
SimResponse starPicture(SimServer &server, const StarPictures &pictures, const SimRequest &request)
{
    QString name = request.arg(QStringLiteral("name"));
    const bool large = name.endsWith(QLatin1String("@l.jpg"));
    name.chop(int(qstrlen(large ? "@l.jpg" : ".jpg")));
    if (!large && !request.arg(QStringLiteral("name")).endsWith(QLatin1String(".jpg")))
        return SimResponse::notFound();
    const std::optional<QJsonObject> star = starOf(server, name);
    // The school in the path must be the star's own. Text that is no number is compared as -1, so
    // it does not pass as school 0.
    if (!star ||
        starField(*star, "schoolId") != starNumber(request.arg(QStringLiteral("schoolId"))).value_or(-1))
        return SimResponse::notFound();
    const qint64 id = starField(*star, "id");
    if (pictures.contains(id))
        return SimResponse::bytes("image/jpeg", pictures.value(id));
    // No picture was posted for this star, so one is made from the first six characters of its
    // name and its id.
    return SimResponse::bytes(
        "image/jpeg", SimPictures::photoJpeg(star->value(QStringLiteral("name")).toString().left(6), id));
}
} // namespace

// The handlers keep a reference to `server`, so it has to outlive them. Except for the picture
// route, they dereference request.session without a test and therefore rely on a session being
// present.
void registerStarRoutes(SimServer &server)
{
    // Shared by the handlers that post, delete and serve pictures. Each holds its own pointer,
    // which keeps the map alive after this function returns; it is gone once the last of those
    // handlers is.
    auto pictures = std::make_shared<StarPictures>();

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/star"),
                    [&server](const SimRequest &request) { return listStars(server, request); });
    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/star"),
        [&server, pictures](const SimRequest &request) { return postStar(server, *pictures, request); });
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/star/:id"),
                    [&server](const SimRequest &request) { return oneStar(server, request); });
    server.addRoute(
        QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/star/:id"),
        [&server, pictures](const SimRequest &request) { return deleteStar(server, *pictures, request); });
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/starComment"),
                    [&server](const SimRequest &request) { return listComments(server, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/starComment"),
                    [&server](const SimRequest &request) { return postComment(server, request); });
    server.addRoute(QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/starComment/:id"),
                    [&server](const SimRequest &request) { return deleteComment(server, request); });
    // The same pictures are reachable under the school root and the education root, both drawing
    // on the one map.
    for (const QString &root : {kSchoolRoot, kEducationRoot})
        server.addRoute(
            QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/star/:name"),
            [&server, pictures](const SimRequest &request) {
                return starPicture(server, *pictures, request);
            },
            SimAccess::File);
}

} // namespace sim
