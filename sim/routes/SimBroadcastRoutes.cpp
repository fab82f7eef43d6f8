// The comments and receipts of a class broadcast (school root, session required):
//   GET rest/broadcastComment (page, rows, broadcastId): oldest first; a member of the class
//   POST rest/broadcastComment (broadcastId, description of 1 to 255 characters): a member of the class
//   DELETE rest/broadcastComment/{id}: the comment's author or a teacher of the class
//   GET rest/broadcastSign (broadcastId, page, rows): the receipts with "userName"; a teacher of the
//        class only
//   POST rest/broadcastSign (broadcastId): a parent of the class; a second receipt changes nothing
#include "routes/SimBroadcastRoutes.h"

#include <algorithm>

#include <QJsonArray>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Serves the comments and receipts of class broadcasts from JSON records kept in server.data(). A
// handler parses its input, loads the broadcast (or, for a deletion, the comment first), and tests
// the session against the broadcast's "classesId" before it reads or writes. The functions after
// the anonymous namespace give the same class and receipt checks to other route files. Nothing is
// cached here, so each request sees the current teacher, parent and student records. Users are
// told apart by type and id together, because teachers and parents live in separate collections.
constexpr int kBroadcastMaxRows = 1000;
constexpr qsizetype kBroadcastCommentMaxLength = 255;
const QString kBroadcastCollection = QStringLiteral("broadcasts");
// Receipts are stored and filtered by this value, so changing it would hide the receipts already
// stored from broadcastSigns.
const QString kBroadcastSignType = QStringLiteral("broadcast");

// Gives none for text that is not a whole decimal number, an empty or absent parameter included,
// so callers need not tell 0 from a failed parse.
std::optional<qint64> broadcastNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A missing or non-numeric field reads as 0, not as an error.
qint64 broadcastField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

SimResponse broadcastDone(const QString &message, const QJsonValue &id = QJsonValue())
{
    QJsonObject answer{{QStringLiteral("success"), true}, {QStringLiteral("message"), message}};
    // Without an id the answer has no "id" key at all; the deletion and receipt answers rely on
    // that default.
    if (!id.isNull() && !id.isUndefined())
        answer.insert(QStringLiteral("id"), id);
    return SimResponse::json(answer);
}

// The user type picks the collection, since the id alone does not say whether teacher or parent is
// meant. Other types have no record here and give none.
std::optional<QJsonObject> broadcastUser(const SimServer &server, const SimSession &session)
{
    if (session.userType == kTeacherUser)
        return server.data().record(QStringLiteral("teachers"), session.userId);
    if (session.userType == kParentUser)
        return server.data().record(QStringLiteral("parents"), session.userId);
    return std::nullopt;
}

// The result is the error text, so an empty optional means success. `page` and `rows` are written
// only in that case.
std::optional<QString> broadcastPaging(const SimRequest &request, int *page, int *rows)
{
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kBroadcastMaxRows));
    if (!paging)
        return QStringLiteral("page and rows (1 to 1000) are required");
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    *page = int(paging->page());
    *rows = int(paging->rows());
    return std::nullopt;
}

QJsonArray broadcastPage(const QList<QJsonObject> &records, int page, int rows)
{
    QJsonArray entries;
    // Pages count from 0: page 2 with 20 rows starts at index 40 and ends after index 59 or at the
    // last record. A page past the end gives an empty array. The cast widens the product before
    // multiplying, so on 64-bit builds it is not computed in int.
    for (qsizetype i = qsizetype(page) * rows; i < records.size() && entries.size() < rows; ++i)
        entries.append(records.at(i));
    return entries;
}

// Malformed and unknown ids both give none, so the handlers answer 404 for either.
std::optional<QJsonObject> broadcastOf(const SimServer &server, const QString &text)
{
    const std::optional<qint64> id = broadcastNumber(text);
    return id ? server.data().record(kBroadcastCollection, *id) : std::nullopt;
}

QList<QJsonObject> broadcastComments(const SimServer &server, qint64 broadcastId)
{
    QList<QJsonObject> comments = server.data().recordsWhere(
        kBroadcastCommentCollection, QStringLiteral("broadcastId"), double(broadcastId));
    // Ascending by creation time. The stable sort keeps comments of the same millisecond in the
    // order the store returned them, so they do not swap between pages.
    std::stable_sort(comments.begin(), comments.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("createTime")).toDouble() <
               b.value(QStringLiteral("createTime")).toDouble();
    });
    return comments;
}

QList<QJsonObject> broadcastSigns(const SimServer &server, qint64 broadcastId)
{
    QList<QJsonObject> signs;
    // The collection also holds notice receipts, and a notice may carry the same number as a
    // broadcast. With "dataId" 7 for both, only the "type" test keeps the notice's receipt out.
    for (const QJsonObject &sign :
         server.data().recordsWhere(kBroadcastSignCollection, QStringLiteral("dataId"), double(broadcastId)))
        if (sign.value(QStringLiteral("type")).toString() == kBroadcastSignType)
            signs << sign;
    return signs;
}

// Checks run from the request to the data to the permission: bad paging is a 400, an unknown
// broadcast a 404, and only then is membership tested, because the class is known only from the
// broadcast. The session is dereferenced unchecked, so this route must stay one that requires a
// session.
SimResponse listBroadcastComments(SimServer &server, const SimRequest &request)
{
    int page = 0;
    int rows = 0;
    if (const std::optional<QString> bad = broadcastPaging(request, &page, &rows))
        return SimResponse::badRequest(*bad);
    const std::optional<QJsonObject> broadcast =
        broadcastOf(server, request.value(QStringLiteral("broadcastId")));
    if (!broadcast)
        return SimResponse::refusal(QStringLiteral("该通知不存在"), 404);
    if (!broadcastMemberOfClass(server, *request.session, broadcastField(*broadcast, "classesId")))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的通知"));
    return SimResponse::json(
        broadcastPage(broadcastComments(server, broadcastField(*broadcast, "id")), page, rows));
}

SimResponse postBroadcastComment(SimServer &server, const SimRequest &request)
{
    const QString description = request.value(QStringLiteral("description"));
    // size() counts UTF-16 units, so a character outside the basic plane, such as many emoji, uses
    // two of the 255. The test comes before the lookup, so a bad text is a 400 even for an unknown
    // broadcast.
    if (description.isEmpty() || description.size() > kBroadcastCommentMaxLength)
        return SimResponse::badRequest(QStringLiteral("a comment holds 1 to 255 characters"));
    const std::optional<QJsonObject> broadcast =
        broadcastOf(server, request.value(QStringLiteral("broadcastId")));
    if (!broadcast)
        return SimResponse::refusal(QStringLiteral("该通知不存在"), 404);
    const SimSession &session = *request.session;
    if (!broadcastMemberOfClass(server, session, broadcastField(*broadcast, "classesId")))
        return SimResponse::refusal(QStringLiteral("只能评论自己班级的通知"));
    // The name is copied into the comment, which lets listBroadcastComments return stored records
    // without looking up users. The membership check has just read the same user record, so the
    // null name is only a fallback.
    const std::optional<QJsonObject> user = broadcastUser(server, session);
    // The id is taken from the record that insert returns, as the object passed in has none.
    const QJsonObject stored = server.data().insert(
        kBroadcastCommentCollection,
        QJsonObject{
            {QStringLiteral("broadcastId"), broadcastField(*broadcast, "id")},
            {QStringLiteral("schoolId"), session.schoolId},
            {QStringLiteral("createUserId"), session.userId},
            {QStringLiteral("createUserType"), session.userType == kTeacherUser ? 0 : 1},
            {QStringLiteral("createUserName"), user ? user->value(QStringLiteral("name")) : QJsonValue()},
            {QStringLiteral("createUserUpdateTime"), QString()},
            {QStringLiteral("createTime"), double(server.nowMSecs())},
            {QStringLiteral("description"), description}});
    return broadcastDone(QStringLiteral("评论成功"), stored.value(QStringLiteral("id")));
}

SimResponse deleteBroadcastComment(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = broadcastNumber(request.arg(QStringLiteral("id")));
    const std::optional<QJsonObject> comment =
        id ? server.data().record(kBroadcastCommentCollection, *id) : std::nullopt;
    if (!comment)
        return SimResponse::refusal(QStringLiteral("该评论不存在"), 404);
    // The comment knows only its broadcast, so the class for the teacher check has to come from
    // there. If the broadcast is gone, only the author can still delete the comment.
    const std::optional<QJsonObject> broadcast =
        server.data().record(kBroadcastCollection, broadcastField(*comment, "broadcastId"));
    const SimSession &session = *request.session;
    // Both the id and the kind of user must match. Parent 5 stores "createUserType" 1; for teacher
    // 5 the ids agree, but the second test compares false with true, so the teacher is not taken
    // for the author. Class membership is not asked of an author, who can delete the comment even
    // after leaving the class.
    const bool author =
        broadcastField(*comment, "createUserId") == session.userId &&
        (broadcastField(*comment, "createUserType") == 0) == (session.userType == kTeacherUser);
    if (!author &&
        !(broadcast && broadcastTeacherOfClass(server, session, broadcastField(*broadcast, "classesId"))))
        return SimResponse::refusal(QStringLiteral("只能删除自己的评论"));
    // `id` holds a value here, because `comment` would be empty otherwise.
    server.data().remove(kBroadcastCommentCollection, *id);
    return broadcastDone(QStringLiteral("删除成功"));
}

SimResponse listBroadcastSigns(SimServer &server, const SimRequest &request)
{
    int page = 0;
    int rows = 0;
    if (const std::optional<QString> bad = broadcastPaging(request, &page, &rows))
        return SimResponse::badRequest(*bad);
    const std::optional<QJsonObject> broadcast =
        broadcastOf(server, request.value(QStringLiteral("broadcastId")));
    if (!broadcast)
        return SimResponse::refusal(QStringLiteral("该通知不存在"), 404);
    if (!broadcastTeacherOfClass(server, *request.session, broadcastField(*broadcast, "classesId")))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以查看签收情况"));
    QList<QJsonObject> signs = broadcastSigns(server, broadcastField(*broadcast, "id"));
    // Fills names into the local list only; the stored receipts stay as they are. The lookup goes
    // to the parents because postBroadcastSign accepts no one else. A receipt whose parent no
    // longer exists keeps its empty name.
    for (QJsonObject &sign : signs)
        if (sign.value(QStringLiteral("userName")).toString().isEmpty())
            if (const std::optional<QJsonObject> parent =
                    server.data().record(QStringLiteral("parents"), broadcastField(sign, "userId")))
                sign.insert(QStringLiteral("userName"), parent->value(QStringLiteral("name")));
    return SimResponse::json(broadcastPage(signs, page, rows));
}

// Signing twice gives the same success answer, but only the first call inserts a receipt, so
// repeating the request leaves one record and its first "createTime".
SimResponse postBroadcastSign(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> broadcast =
        broadcastOf(server, request.value(QStringLiteral("broadcastId")));
    if (!broadcast)
        return SimResponse::refusal(QStringLiteral("该通知不存在"), 404);
    const SimSession &session = *request.session;
    if (!broadcastParentOfClass(server, session, broadcastField(*broadcast, "classesId")))
        return SimResponse::refusal(QStringLiteral("只有本班家长可以签收"));
    const qint64 id = broadcastField(*broadcast, "id");
    if (!broadcastSignedBy(server, session, id)) {
        const std::optional<QJsonObject> user = broadcastUser(server, session);
        server.data().insert(kBroadcastSignCollection,
                             QJsonObject{{QStringLiteral("type"), kBroadcastSignType},
                                         {QStringLiteral("dataId"), id},
                                         {QStringLiteral("userId"), session.userId},
                                         {QStringLiteral("userType"), session.userType},
                                         {QStringLiteral("userName"),
                                          user ? user->value(QStringLiteral("name")) : QJsonValue()},
                                         {QStringLiteral("createTime"), double(server.nowMSecs())}});
    }
    return broadcastDone(QStringLiteral("签收成功"));
}
} // namespace

bool broadcastTeacherOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    if (session.userType != kTeacherUser)
        return false;
    const std::optional<QJsonObject> teacher =
        server.data().record(QStringLiteral("teachers"), session.userId);
    if (!teacher)
        return false;
    // The classes come from the teacher's record, not from the session, so a changed assignment
    // counts from the next request. A record without "classIds" yields an empty array and
    // therefore false.
    const QJsonArray classes = teacher->value(QStringLiteral("classIds")).toArray();
    return std::any_of(classes.begin(), classes.end(),
                       [classId](const QJsonValue &id) { return id.toInteger() == classId; });
}

bool broadcastParentOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    if (session.userType != kParentUser)
        return false;
    const std::optional<QJsonObject> parent = server.data().record(QStringLiteral("parents"), session.userId);
    if (!parent)
        return false;
    // A parent belongs to a class only through a child: with students 12 in class 3 and 15 in
    // class 8, the parent passes for 3 and 8. Ids without a student record are skipped.
    for (const QJsonValue &child : parent->value(QStringLiteral("studentIds")).toArray()) {
        const std::optional<QJsonObject> student =
            server.data().record(QStringLiteral("students"), child.toInteger());
        if (student && broadcastField(*student, "classesId") == classId)
            return true;
    }
    return false;
}

bool broadcastMemberOfClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    // The two tests demand different user types, so at most one of them gets as far as reading
    // records.
    return broadcastTeacherOfClass(server, session, classId) ||
           broadcastParentOfClass(server, session, classId);
}

bool broadcastSignedBy(const SimServer &server, const SimSession &session, qint64 broadcastId)
{
    const QList<QJsonObject> signs = broadcastSigns(server, broadcastId);
    // The type is compared too, so a receipt by a parent does not count for a teacher with the
    // same number.
    return std::any_of(signs.begin(), signs.end(), [&session](const QJsonObject &sign) {
        return broadcastField(sign, "userId") == session.userId &&
               broadcastField(sign, "userType") == session.userType;
    });
}

// Works on its own copy of the record, so the added fields are not written back to the store.
QJsonObject broadcastAnswer(const SimServer &server, const SimSession &session, QJsonObject broadcast)
{
    // A name already in the record wins; then the creating teacher's current name, then the stored
    // "createUserName" if that teacher is gone.
    if (!broadcast.contains(QStringLiteral("createTeacherName"))) {
        const std::optional<QJsonObject> teacher =
            server.data().record(QStringLiteral("teachers"), broadcastField(broadcast, "createUserId"));
        broadcast.insert(QStringLiteral("createTeacherName"),
                         teacher ? teacher->value(QStringLiteral("name"))
                                 : broadcast.value(QStringLiteral("createUserName")));
    }
    for (const char *count : {"pic", "voiceLength"})
        if (!broadcast.contains(QLatin1String(count)))
            broadcast.insert(QLatin1String(count), 0);
    broadcast.insert(QStringLiteral("type"), kBroadcastSignType);
    // Computed for the asking session on each call, so the same broadcast can give 1 to one parent
    // and 0 to another.
    broadcast.insert(QStringLiteral("signed"),
                     broadcastSignedBy(server, session, broadcastField(broadcast, "id")) ? 1 : 0);
    return broadcast;
}

void removeBroadcastTraces(SimServer &server, qint64 broadcastId)
{
    // Both loops walk lists returned by value, so removing records from the store does not disturb
    // the iteration.
    for (const QJsonObject &comment : broadcastComments(server, broadcastId))
        server.data().remove(kBroadcastCommentCollection, broadcastField(comment, "id"));
    // broadcastSigns filters by type, which leaves receipts of a notice with the same number in
    // place.
    for (const QJsonObject &sign : broadcastSigns(server, broadcastId))
        server.data().remove(kBroadcastSignCollection, broadcastField(sign, "id"));
}

// The handlers keep a reference to `server`, which must outlive them. The ":id" placeholder has to
// match the name deleteBroadcastComment passes to request.arg.
void registerBroadcastRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/broadcastComment"),
                    [&server](const SimRequest &request) { return listBroadcastComments(server, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/broadcastComment"),
                    [&server](const SimRequest &request) { return postBroadcastComment(server, request); });
    server.addRoute(QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/broadcastComment/:id"),
                    [&server](const SimRequest &request) { return deleteBroadcastComment(server, request); });
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/broadcastSign"),
                    [&server](const SimRequest &request) { return listBroadcastSigns(server, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/broadcastSign"),
                    [&server](const SimRequest &request) { return postBroadcastSign(server, request); });
}

} // namespace sim
