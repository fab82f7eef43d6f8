// The class pages' resources. Every class resource answers only for a class of the session (a
// teacher's own classes, a parent's children's classes); join requests, listed or decided, only for
// a teacher of the student's class. A refused request gets the server's refusal answer.
//   GET  rest/notice2/noticeAndBroadcast (classesId, page, rows): the school's notices and the class's
//        broadcasts, newest first, each with "type" ("notice" or "broadcast") and whether the session's
//        user has signed it ("signed")
//   GET  rest/tip (classesId, homeworkTime, messageTime, weiboTime, ...): how many homework items,
//        class messages and feed posts of the class are newer than the times given
//   GET  rest/grow/tip (time): a bare number, the growth records of a parent's children since then
//   GET  rest/student (classesId, isOn, page, rows), rest/studentParents (classesId, page, rows)
//   PUT / DELETE rest/studentParents/<parentsId>/<studentId>: approve or reject a join request; DELETE
//        also removes a parent already approved
//   GET  E rest/activity/select (educationId, module, keyword): {"marquee": [...], "activity": [...]},
//        the records of that module and those of none; public, as the region tab shows it signed out
//   and the banner's pictures: E file/<educationId>/marquee2/<id>.jpg, E file/activity/<id>/2.jpg
#include <algorithm>

#include <QJsonArray>

#include "SimPaging.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimFamilyRoutes.h"
#include "routes/SimRoutes.h"
#include "routes/SimTeacherRoutes.h"

namespace sim {

namespace {
// Each route is a closure over the server that reads the stored JSON records anew on every
// request, so nothing is cached between requests. A handler for one class first derives the
// session's classes from the user's own record, and refuses before it looks at paging. Waiting
// join requests from two collections are merged into one tagged list, which serves both the
// listing and the decisions; the tag tells the settling step where to write. An approval also
// extends the parent's "studentIds", the very field the class check reads, so it changes what that
// parent may open from the next request on. Lists are built in full, and sorted where order
// matters, before a page is cut from them.
const QString kNotices = QStringLiteral("notices");
const QString kBroadcasts = QStringLiteral("broadcasts");
const QString kSigns = QStringLiteral("noticeSigns");
// This name and kLinks also serve as values of the temporary "collection" tag. settle compares the
// tag with kLinks and passes it to the store as the collection to remove from, so the tag must
// stay an exact collection name.
const QString kJoinRequests = QStringLiteral("joinRequests");
const QString kLinks = QStringLiteral("studentParents");
// The refusal texts of the paged routes spell this limit out as 1000, so they have to change with
// it.
constexpr int kMaxRows = 1000;

// Empty or non-numeric text gives nullopt instead of 0, so callers can tell a missing id from a
// real number: "12" gives 12, "12a" and "" give nothing.
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A missing or non-integral value reads as 0. Where absence matters, callers have to test
// contains() first, as hasSigned and the module filter do.
qint64 field(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// The classes the session's user works in.
QList<qint64> classesOf(SimServer &server, const SimSession &session)
{
    QList<qint64> classes;
    // User type 0 is looked up among the teachers and every other type among the parents. An id
    // with no record there yields an empty list, which makes every class check fail.
    if (session.userType == 0) {
        if (const auto teacher = server.data().record(QStringLiteral("teachers"), session.userId))
            for (const QJsonValue &id : teacher->value(QStringLiteral("classIds")).toArray())
                classes << id.toInteger();
    } else if (const auto parent = server.data().record(QStringLiteral("parents"), session.userId)) {
        // A parent's classes are derived through the children, and a child without a student
        // record is skipped. Two children in class 12 give [12, 12]; the repeat does no harm
        // because callers only ask contains().
        for (const QJsonValue &id : parent->value(QStringLiteral("studentIds")).toArray())
            if (const auto student = server.data().record(QStringLiteral("students"), id.toInteger()))
                classes << field(*student, "classesId");
    }
    return classes;
}

// The class of the request's "classesId" when the session may see it.
std::optional<QJsonObject> sessionClass(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = number(request.value(QStringLiteral("classesId")));
    // Membership is tested before the class is looked up, so a missing number, somebody else's
    // class and a class that does not exist all end as nullopt and get the same answer.
    if (!id || !classesOf(server, *request.session).contains(*id))
        return std::nullopt;
    return server.data().record(QStringLiteral("classes"), *id);
}

// Stricter than sessionClass: a parent with a child in the class passes there but fails here
// because of the user type.
bool teachesClass(SimServer &server, const SimSession &session, qint64 classId)
{
    return session.userType == 0 && classesOf(server, session).contains(classId);
}

// An empty result means that page or rows was not acceptable, and callers answer it as a bad
// request.
std::optional<SimPaging> paging(const SimRequest &request)
{
    return SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows));
}

// The page is cut from the list as it stands, so callers filter and sort beforehand; doing so
// afterwards would order or thin out one page only.
QJsonArray pageOf(const QList<QJsonObject> &records, const SimPaging &paging)
{
    QJsonArray entries;
    for (const QJsonObject &record : paging.of(records))
        entries.append(record);
    return entries;
}

// Receipts exist in two shapes and either one counts. One names the notice in "noticeId" and its
// signer in a field per role; the other names any entry by "dataId" and "type", with the user's id
// and type. Broadcasts are matched by the second shape alone.
bool hasSigned(SimServer &server, const SimSession &session, const QString &type, qint64 id)
{
    // Receipts written by the notice detail's sign route name the notice and the teacher, or the
    // parent who signed for a child.
    if (type == QLatin1String("notice")) {
        // Teacher and parent ids are separate number ranges as far as this check goes: teacher 7
        // must not count as having signed because parent 7 did, so the role picks the field.
        const char *signer = session.userType == 0 ? "teacherId" : "parentsId";
        // The contains() test keeps receipts of the other role out, since a missing signer field
        // would read as 0 and could equal a user id of 0.
        for (const QJsonObject &sign :
             server.data().recordsWhere(kSigns, QStringLiteral("noticeId"), double(id)))
            if (sign.contains(QLatin1String(signer)) && field(sign, signer) == session.userId)
                return true;
    }
    // The id alone is not enough here, because a notice and a broadcast may share one. A receipt
    // for "broadcast" 5 leaves "notice" 5 unsigned.
    for (const QJsonObject &sign : server.data().recordsWhere(kSigns, QStringLiteral("dataId"), double(id)))
        if (sign.value(QStringLiteral("type")).toString() == type &&
            field(sign, "userId") == session.userId && field(sign, "userType") == session.userType)
            return true;
    return false;
}

QJsonObject noticeEntry(SimServer &server, const SimSession &session, const QJsonObject &record,
                        const QString &type)
{
    // Only the listed fields are copied, so anything else stored in the record stays out of the
    // answer. Inserting an undefined value into a QJsonObject adds no key, so a field missing from
    // the record is missing from the entry too.
    QJsonObject entry;
    for (const char *name :
         {"id", "title", "description", "createTime", "updateTime", "createUserId", "sign"})
        entry.insert(QString::fromLatin1(name), record.value(QString::fromLatin1(name)));
    entry.insert(QStringLiteral("type"), type);
    // The flag is worked out for the user of this session and sent as 1 or 0, not as a JSON
    // boolean.
    entry.insert(QStringLiteral("signed"), hasSigned(server, session, type, field(record, "id")) ? 1 : 0);
    return entry;
}

// The comparison is strict, so a record made exactly at the given time counts as seen: with time
// "1000", records from 900, 1000 and 1001 give 1. A missing or unreadable time becomes 0, and then
// every record with a positive "createTime" counts.
int countNewer(SimServer &server, const QString &collection, qint64 classId, const QString &time)
{
    const double since = time.toDouble();
    int count = 0;
    for (const QJsonObject &record :
         server.data().recordsWhere(collection, QStringLiteral("classesId"), double(classId)))
        if (record.value(QStringLiteral("createTime")).toDouble() > since)
            ++count;
    return count;
}

// The "collection" tag is not among the copied fields, so it never reaches the client. If the
// student or the parent has no record, the request is still listed, just without the names.
QJsonObject joinRequestEntry(SimServer &server, const QJsonObject &request)
{
    QJsonObject entry;
    for (const char *name : {"parentsId", "studentId", "schoolId"})
        entry.insert(QString::fromLatin1(name), request.value(QString::fromLatin1(name)));
    if (const auto student = server.data().record(QStringLiteral("students"), field(request, "studentId")))
        entry.insert(QStringLiteral("studentName"), student->value(QStringLiteral("name")));
    if (const auto parent = server.data().record(QStringLiteral("parents"), field(request, "parentsId"))) {
        entry.insert(QStringLiteral("parentsName"), parent->value(QStringLiteral("name")));
        entry.insert(QStringLiteral("username"), parent->value(QStringLiteral("username")));
    }
    return entry;
}

// Requests waiting for a teacher: the seeded ones, and links parents made since ("studentParents"
// with "audit" false), each tagged with the collection that holds it.
QList<QJsonObject> pendingRequests(const SimServer &server)
{
    QList<QJsonObject> pending;
    // The loop variable is a copy on purpose: the tag is put on the copy and the stored record
    // stays as it was.
    for (QJsonObject record : server.data().records(kJoinRequests)) {
        record.insert(QStringLiteral("collection"), kJoinRequests);
        pending << record;
    }
    for (QJsonObject link : server.data().records(kLinks)) {
        // A link with no "audit" field reads as false and therefore counts as waiting.
        if (link.value(QStringLiteral("audit")).toBool())
            continue;
        link.insert(QStringLiteral("collection"), kLinks);
        pending << link;
    }
    return pending;
}

// Settles a pending request: it leaves the waiting list; an approved link made by a parent stays
// as an approved link.
void settle(SimServer &server, const QJsonObject &pending, bool approved)
{
    const QString collection = pending.value(QStringLiteral("collection")).toString();
    QJsonObject record = pending;
    // The tag has to go before the record is written back, otherwise it would be stored as part of
    // the link.
    record.remove(QStringLiteral("collection"));
    // Only an approved parent-made link is kept, with "audit" set so that pendingRequests skips it
    // from now on. A seeded request is removed whether approved or rejected, and so is a rejected
    // link. Giving the parent the child is left to the PUT handler.
    if (approved && collection == kLinks) {
        record.insert(QStringLiteral("audit"), true);
        server.data().update(kLinks, record);
    } else {
        server.data().remove(collection, field(record, "id"));
    }
}

// The pending request of the path's parent and student, when the session teaches the student's class.
std::optional<QJsonObject> decidableRequest(SimServer &server, const SimRequest &request,
                                            SimResponse *refusal)
{
    const std::optional<qint64> parentId = number(request.arg(QStringLiteral("parentsId")));
    const std::optional<qint64> studentId = number(request.arg(QStringLiteral("studentId")));
    // The student's record is needed before the permission check, because that check works on the
    // record. An unknown student therefore gets the 404 whoever asks.
    const auto student =
        studentId ? server.data().record(QStringLiteral("students"), *studentId) : std::nullopt;
    if (!parentId || !student) {
        *refusal = SimResponse::refusal(QStringLiteral("申请不存在"), 404);
        return std::nullopt;
    }
    // Permission is checked before the waiting list is searched, so a user without rights over the
    // student gets the same refusal whether or not a request is waiting.
    if (!mayManageStudent(server, *request.session, *student)) {
        *refusal = SimResponse::refusal(QStringLiteral("只有本班教师可以审核"));
        return std::nullopt;
    }
    // The first match wins, and seeded requests come before links in the list. The returned copy
    // still carries its tag, which settle relies on. Every path that returns nullopt has filled in
    // the refusal first.
    for (const QJsonObject &pending : pendingRequests(server))
        if (field(pending, "studentId") == *studentId && field(pending, "parentsId") == *parentId)
            return pending;
    *refusal = SimResponse::refusal(QStringLiteral("申请不存在"), 404);
    return std::nullopt;
}

SimResponse successAnswer()
{
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
}

void registerBannerPictures(SimServer &server)
{
    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("file/:educationId/marquee2/:id.jpg"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const auto marquee = id ? server.data().record(QStringLiteral("marquees"), *id) : std::nullopt;
            // The region in the path must be the one the marquee belongs to, so a valid id under
            // another region is not found. An unreadable region becomes -1 for the comparison.
            if (!marquee || field(*marquee, "educationId") !=
                                number(request.arg(QStringLiteral("educationId"))).value_or(-1))
                return SimResponse::notFound();
            // No image file is read: the picture is drawn on each request from at most the first
            // six characters of the title and the id.
            return SimResponse::bytes(
                "image/jpeg",
                SimPictures::photoJpeg(marquee->value(QStringLiteral("title")).toString().left(6), *id));
        },
        SimAccess::File);
    // The activity picture's path carries no region, so the id alone decides whether it is found.
    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("file/activity/:id/2.jpg"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const auto activity = id ? server.data().record(QStringLiteral("activities"), *id) : std::nullopt;
            if (!activity)
                return SimResponse::notFound();
            return SimResponse::bytes(
                "image/jpeg",
                SimPictures::photoJpeg(activity->value(QStringLiteral("title")).toString().left(6), *id));
        },
        SimAccess::File);
}
} // namespace

// The handlers keep a reference to the server, so it must outlive its routes. Those registered
// without an access argument dereference request.session and need a signed-in request; the Public
// and File handlers must not touch it.
void registerClassRoutes(SimServer &server)
{
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/notice2/noticeAndBroadcast"),
        [&server](const SimRequest &request) {
            const std::optional<QJsonObject> schoolClass = sessionClass(server, request);
            if (!schoolClass)
                return notOfClassRefusal(server, request);
            const std::optional<SimPaging> pages = paging(request);
            if (!pages)
                return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
            const qint64 classId = field(*schoolClass, "id");
            QList<QJsonObject> entries;
            // The school's notices are fetched first and then narrowed to the class: one with
            // "classesIds" [3, 5] is listed for class 5 and not for class 4.
            for (const QJsonObject &notice : server.data().recordsWhere(
                     kNotices, QStringLiteral("schoolId"), double(field(*schoolClass, "schoolId")))) {
                // Notices sent to classes name them in "classesIds"; the others are the school's
                // own notices, listed on the school's notice list only.
                if (notice.value(QStringLiteral("classesIds"))
                        .toArray()
                        .contains(QJsonValue(double(classId))))
                    entries << noticeEntry(server, *request.session, notice, QStringLiteral("notice"));
            }
            for (const QJsonObject &broadcast :
                 server.data().recordsWhere(kBroadcasts, QStringLiteral("classesId"), double(classId)))
                entries << noticeEntry(server, *request.session, broadcast, QStringLiteral("broadcast"));
            // The sort is stable, so entries of equal time keep the order they were added in,
            // notices before broadcasts. A notice at 100, a broadcast at 100 and one at 200 come
            // out as 200, then the notice, then the other broadcast.
            std::stable_sort(entries.begin(), entries.end(), [](const QJsonObject &a, const QJsonObject &b) {
                return a.value(QStringLiteral("createTime")).toDouble() >
                       b.value(QStringLiteral("createTime")).toDouble();
            });
            return SimResponse::json(pageOf(entries, *pages));
        });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/tip"),
        [&server](const SimRequest &request) {
            const std::optional<QJsonObject> schoolClass = sessionClass(server, request);
            if (!schoolClass)
                return notOfClassRefusal(server, request);
            const qint64 classId = field(*schoolClass, "id");
            // Each count has its own time, so a client that has opened only the homework can move
            // that one forward and keep the other counts.
            return SimResponse::json(QJsonObject{
                {QStringLiteral("homework"), countNewer(server, QStringLiteral("homework"), classId,
                                                        request.value(QStringLiteral("homeworkTime")))},
                {QStringLiteral("message"), countNewer(server, QStringLiteral("classMessages"), classId,
                                                       request.value(QStringLiteral("messageTime")))},
                {QStringLiteral("weibo"), countNewer(server, QStringLiteral("weibo"), classId,
                                                     request.value(QStringLiteral("weiboTime")))}});
        });

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/grow/tip"),
                    [&server](const SimRequest &request) {
                        const double since = request.value(QStringLiteral("time")).toDouble();
                        int count = 0;
                        // Any other user type skips the block and is answered with 0 instead of a
                        // refusal.
                        if (request.session->userType == 1) {
                            const auto parent =
                                server.data().record(QStringLiteral("parents"), request.session->userId);
                            const QJsonArray children =
                                parent ? parent->value(QStringLiteral("studentIds")).toArray() : QJsonArray();
                            // The counts of all children are added up: two newer records for one
                            // child and one for another give 3. A parent without a record has no
                            // children here and gets 0.
                            for (const QJsonValue &child : children)
                                for (const QJsonObject &record : server.data().recordsWhere(
                                         QStringLiteral("grow"), QStringLiteral("studentId"), child))
                                    if (record.value(QStringLiteral("createTime")).toDouble() > since)
                                        ++count;
                        }
                        return SimResponse::text(QString::number(count));
                    });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/student"),
        [&server](const SimRequest &request) {
            const std::optional<QJsonObject> schoolClass = sessionClass(server, request);
            if (!schoolClass)
                return notOfClassRefusal(server, request);
            const std::optional<SimPaging> pages = paging(request);
            if (!pages)
                return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
            QList<QJsonObject> students;
            // Students come in the store's order, each passed through studentEntry, and the page
            // is cut from the converted list.
            for (const QJsonObject &student :
                 server.data().recordsWhere(QStringLiteral("students"), QStringLiteral("classesId"),
                                            double(field(*schoolClass, "id"))))
                students << studentEntry(server.data(), student);
            return SimResponse::json(pageOf(students, *pages));
        });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/studentParents"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
            // sessionClass would not do here, since it also admits parents. A missing class number
            // gets the same refusal as a class the user does not teach.
            if (!classId || !teachesClass(server, *request.session, *classId))
                return SimResponse::refusal(QStringLiteral("只有本班教师可以审核"));
            const std::optional<SimPaging> pages = paging(request);
            if (!pages)
                return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
            QList<QJsonObject> entries;
            for (const QJsonObject &pending : pendingRequests(server)) {
                // The class is taken from the student's current record, not from the request, so a
                // student who has changed class shows up for the new class's teacher. Requests
                // whose student has no record are left out.
                const auto student =
                    server.data().record(QStringLiteral("students"), field(pending, "studentId"));
                if (student && field(*student, "classesId") == *classId)
                    entries << joinRequestEntry(server, pending);
            }
            return SimResponse::json(pageOf(entries, *pages));
        });

    server.addRoute(
        QStringLiteral("PUT"), kSchoolRoot + QStringLiteral("rest/studentParents/:parentsId/:studentId"),
        [&server](const SimRequest &request) {
            // This value only has to exist; decidableRequest replaces it whenever it returns
            // nothing.
            SimResponse refusal = SimResponse::notFound();
            const std::optional<QJsonObject> pending = decidableRequest(server, request, &refusal);
            if (!pending)
                return refusal;
            settle(server, *pending, true);
            // The pending request is a copy, so its fields can still be read after settle has
            // removed the stored one. If the parent has no record, the request is settled all the
            // same and the answer is still success.
            if (auto parent = server.data().record(QStringLiteral("parents"), field(*pending, "parentsId"))) {
                QJsonArray children = parent->value(QStringLiteral("studentIds")).toArray();
                // Keeps approval from doubling a child: [4] with 4 stays [4], with 9 it becomes
                // [4, 9]. A doubled id would make the grow tip count that child's records twice.
                if (!children.contains(pending->value(QStringLiteral("studentId"))))
                    children.append(pending->value(QStringLiteral("studentId")));
                parent->insert(QStringLiteral("studentIds"), children);
                server.data().update(QStringLiteral("parents"), *parent);
            }
            return successAnswer();
        });

    server.addRoute(
        QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/studentParents/:parentsId/:studentId"),
        [&server](const SimRequest &request) {
            SimResponse refusal = SimResponse::notFound();
            const std::optional<QJsonObject> pending = decidableRequest(server, request, &refusal);
            if (pending) {
                // Rejecting touches the request only; the parent's "studentIds" stay as they are.
                settle(server, *pending, false);
                return successAnswer();
            }
            // No request waits: a teacher removes a parent already approved.
            const std::optional<qint64> parentId = number(request.arg(QStringLiteral("parentsId")));
            const std::optional<qint64> studentId = number(request.arg(QStringLiteral("studentId")));
            const auto student =
                studentId ? server.data().record(QStringLiteral("students"), *studentId) : std::nullopt;
            // An empty result above can also mean that the user was refused, so permission is
            // checked again here. removeApprovedLink comes last because it changes data, and when
            // it reports that nothing was removed, the refusal from the first attempt is the
            // answer.
            if (parentId && student && mayManageStudent(server, *request.session, *student) &&
                removeApprovedLink(server.data(), *parentId, *studentId))
                return successAnswer();
            return refusal;
        });

    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("rest/activity/select"),
        [&server](const SimRequest &request) {
            const QJsonValue education(request.value(QStringLiteral("educationId")).toDouble());
            // A record made for one module (1 the region tab, 2 the class tab) shows only there; one
            // without a module shows in both.
            const qint64 module = request.value(QStringLiteral("module")).toLongLong();
            // The contains() test comes first because a missing module would read as 0. For module
            // 2, records with module 2 and records without one pass, while module 1 is dropped. A
            // request without a module reads as 0 and so gets the unassigned records, plus any
            // stored with module 0.
            const auto ofModule = [module](const QJsonObject &record) {
                return !record.contains(QStringLiteral("module")) || field(record, "module") == module;
            };
            // Both lists hold the records whole and in the store's order, without paging, and an
            // unknown region gives two empty arrays.
            QJsonArray marquee;
            for (const QJsonObject &record : server.data().recordsWhere(
                     QStringLiteral("marquees"), QStringLiteral("educationId"), education))
                if (ofModule(record))
                    marquee.append(record);
            QJsonArray activity;
            for (const QJsonObject &record : server.data().recordsWhere(
                     QStringLiteral("activities"), QStringLiteral("educationId"), education))
                if (ofModule(record))
                    activity.append(record);
            return SimResponse::json(
                QJsonObject{{QStringLiteral("marquee"), marquee}, {QStringLiteral("activity"), activity}});
        },
        SimAccess::Public);

    registerBannerPictures(server);
}

} // namespace sim
