// One school notice as a reader sees it, its deletion and its receipts, over the "notices"
// collection and the receipts in "noticeSigns":
//   GET    rest/notice2/<id>  the notice with "signed" (whether the asking reader signed: a teacher
//                             for themself, a parent for the child named by "studentId") and the
//                             counts of teachers and parents who signed and to whom it went;
//                             a notice that is not there, or not of the session's school, answers a
//                             bare null, as the bureau's server does
//   DELETE rest/notice2/<id>  for its author or the school's administrator only
//   POST   rest/noticeSign    "noticeId" with "teacherId" (a teacher signs for themself) or
//                             "studentId" (a parent signs for their own child); a second receipt of
//                             the same reader changes nothing
//   GET    rest/noticeSign    the receipts of "noticeId" ("page", "rows"), each with "userName"
// The notice's pictures and voice clip are served by the file routes.
#include <QJsonArray>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kNotices = QStringLiteral("notices");
const QString kSigns = QStringLiteral("noticeSigns");
constexpr int kMaxRows = 500;

// Keeps "no number" apart from zero: "12" gives 12 and "0" gives 0, while an empty text or "12a"
// gives nothing. The callers rely on this to refuse a missing id instead of looking up 0.
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A missing or non-integer field reads as 0, so a caller that must tell absent from 0 has to check
// contains() itself, as signOf() does.
qint64 integer(const QJsonObject &record, const char *field)
{
    return record.value(QLatin1String(field)).toInteger();
}

// The notice `id` when it belongs to the session's school.
std::optional<QJsonObject> schoolNotice(const SimServer &server, const SimSession &session, qint64 id)
{
    std::optional<QJsonObject> notice = server.data().record(kNotices, id);
    // A notice of another school gives the same result as one that does not exist, so no caller
    // can tell the two apart in its answer.
    if (!notice || integer(*notice, "schoolId") != session.schoolId)
        return std::nullopt;
    return notice;
}

// The link is read from the parent's own record. An unknown parent, or one without "studentIds",
// has no children here and gets false.
bool isChildOf(const SimServer &server, qint64 parentId, qint64 studentId)
{
    const std::optional<QJsonObject> parent = server.data().record(QStringLiteral("parents"), parentId);
    if (!parent)
        return false;
    for (const QJsonValue &child : parent->value(QStringLiteral("studentIds")).toArray())
        if (child.toInteger() == studentId)
            return true;
    return false;
}

// The user type is checked before the lookup because parents are kept in another collection, and a
// parent's id could equal a teacher's. The teacher's record is read at each call, so a changed
// "type" or school counts from the next request on. Type 6 is the one accepted.
bool isAdministrator(const SimServer &server, const SimSession &session, qint64 schoolId)
{
    if (session.userType != kTeacherUser)
        return false;
    const std::optional<QJsonObject> teacher =
        server.data().record(QStringLiteral("teachers"), session.userId);
    return teacher && integer(*teacher, "schoolId") == schoolId && integer(*teacher, "type") == 6;
}

QList<QJsonObject> signsOf(const SimServer &server, qint64 noticeId)
{
    return server.data().recordsWhere(kSigns, QStringLiteral("noticeId"), double(noticeId));
}

// The receipt of one reader, where `field` says which kind of id is meant: "teacherId" or
// "studentId". Teacher 5 and child 5 are therefore different signers. The contains() check matters
// because integer() reads a missing field as 0, so a search for id 0 would otherwise match
// receipts of the other kind.
std::optional<QJsonObject> signOf(const SimServer &server, qint64 noticeId, const char *field, qint64 id)
{
    for (const QJsonObject &sign : signsOf(server, noticeId))
        if (sign.contains(QLatin1String(field)) && integer(sign, field) == id)
            return sign;
    return std::nullopt;
}

// Teachers of the school, and the children in its classes (each child stands for its parents).
int teacherCountAt(const SimServer &server, qint64 schoolId)
{
    return int(server.data()
                   .recordsWhere(QStringLiteral("teachers"), QStringLiteral("schoolId"), double(schoolId))
                   .size());
}

int childCountAt(const SimServer &server, qint64 schoolId)
{
    // The school is found through the child's class, so this visits every student in the store and
    // looks up the class of each. A child whose class has no record is not counted, and two
    // siblings at the school count as two.
    int count = 0;
    for (const QJsonObject &student : server.data().records(QStringLiteral("students"))) {
        const std::optional<QJsonObject> schoolClass =
            server.data().record(QStringLiteral("classes"), integer(student, "classesId"));
        if (schoolClass && integer(*schoolClass, "schoolId") == schoolId)
            ++count;
    }
    return count;
}

// Expects a notice that schoolNotice() has already matched to the session's school. It works on
// its own copy, so the fields added and removed here never reach the store.
QJsonObject detailFor(const SimServer &server, const SimRequest &request, QJsonObject notice)
{
    const qint64 id = integer(notice, "id");
    const SimSession &session = *request.session;
    bool signedByReader = false;
    if (session.userType == kTeacherUser) {
        signedByReader = signOf(server, id, "teacherId", session.userId).has_value();
    } else {
        // A parent's request with no "studentId", or with a child that is not theirs, is not
        // refused: the notice is still shown, with "signed" false.
        const std::optional<qint64> student = number(request.value(QStringLiteral("studentId")));
        signedByReader = student && isChildOf(server, session.userId, *student) &&
                         signOf(server, id, "studentId", *student).has_value();
    }
    int teachers = 0;
    int parents = 0;
    // Each receipt adds to one of the two counters. sign() stores either "teacherId" or
    // "studentId", never both, so the presence of the first decides. Since a parent's receipt
    // stands for a child, "parentsCount" compares directly with "pushParentsCount": 3 receipts for
    // children out of 20 children.
    for (const QJsonObject &sign : signsOf(server, id))
        ++(sign.contains(QStringLiteral("teacherId")) ? teachers : parents);
    const qint64 schoolId = integer(notice, "schoolId");
    notice.remove(QStringLiteral("voiceFile"));
    notice.insert(QStringLiteral("signed"), signedByReader);
    notice.insert(QStringLiteral("teacherCount"), teachers);
    notice.insert(QStringLiteral("parentsCount"), parents);
    // Both push counts are worked out at the time of reading, not when the notice went out, so
    // they move as teachers and children join or leave the school.
    notice.insert(QStringLiteral("pushTeacherCount"), teacherCountAt(server, schoolId));
    notice.insert(QStringLiteral("pushParentsCount"), childCountAt(server, schoolId));
    return notice;
}

// Checks that the notice is there, then that the reader may sign for the id given, and only then
// looks for an earlier receipt. Each check returns before anything is written, so a refused
// request leaves the store as it was.
SimResponse sign(SimServer &server, const SimRequest &request)
{
    const SimSession &session = *request.session;
    const std::optional<qint64> noticeId = number(request.value(QStringLiteral("noticeId")));
    const std::optional<QJsonObject> notice =
        noticeId ? schoolNotice(server, session, *noticeId) : std::nullopt;
    if (!notice)
        return SimResponse::refusal(QStringLiteral("通知不存在或已被删除"), 404);
    QJsonObject receipt{{QStringLiteral("noticeId"), double(*noticeId)},
                        {QStringLiteral("createTime"), double(server.nowMSecs())}};
    // The two branches below fill these in with the key and id the receipt is filed under. The
    // shared end of the function uses the pair both to look for an earlier receipt and to store
    // the new one.
    const char *field = nullptr;
    qint64 signer = 0;
    if (session.userType == kTeacherUser) {
        const std::optional<qint64> teacherId = number(request.value(QStringLiteral("teacherId")));
        // The id sent must be the session's own; it is compared, not trusted. A missing one is
        // refused too, not filled in from the session.
        if (!teacherId || *teacherId != session.userId)
            return SimResponse::refusal(QStringLiteral("只能为自己签收"));
        const std::optional<QJsonObject> teacher =
            server.data().record(QStringLiteral("teachers"), *teacherId);
        field = "teacherId";
        signer = *teacherId;
        // The name is copied into the receipt at signing, so a later change in the teacher's
        // record does not alter it. Without a teacher record it is null.
        receipt.insert(QStringLiteral("userName"),
                       teacher ? teacher->value(QStringLiteral("name")) : QJsonValue());
    } else {
        const std::optional<qint64> studentId = number(request.value(QStringLiteral("studentId")));
        // The empty case is tested first, as the child's id is dereferenced in the second half.
        if (!studentId || !isChildOf(server, session.userId, *studentId))
            return SimResponse::refusal(QStringLiteral("只能为自己的孩子签收"));
        const std::optional<QJsonObject> parent =
            server.data().record(QStringLiteral("parents"), session.userId);
        field = "studentId";
        signer = *studentId;
        // Notes which parent signed, but the receipt is filed under the child. "userName" is
        // likewise the parent's name, not the child's.
        receipt.insert(QStringLiteral("parentsId"), double(session.userId));
        receipt.insert(QStringLiteral("userName"),
                       parent ? parent->value(QStringLiteral("name")) : QJsonValue());
    }
    // One receipt per signer. If one parent has signed for child 7 and the other signs for the
    // same child, the first receipt stays with its name and time, and the second parent still gets
    // success below. Repeating a request is therefore harmless.
    if (!signOf(server, *noticeId, field, signer)) {
        receipt.insert(QLatin1String(field), double(signer));
        server.data().insert(kSigns, receipt);
    }
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
}
} // namespace

void registerNoticeDetailRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/notice2/:id"),
                    [&server](const SimRequest &request) {
                        const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
                        const std::optional<QJsonObject> notice =
                            id ? schoolNotice(server, *request.session, *id) : std::nullopt;
                        // An id that is not a number ends here as well, since it never reaches the
                        // lookup.
                        if (!notice)
                            return SimResponse::text(QStringLiteral("null"));
                        return SimResponse::json(detailFor(server, request, *notice));
                    });

    server.addRoute(QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/notice2/:id"),
                    [&server](const SimRequest &request) {
                        const SimSession &session = *request.session;
                        const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
                        const std::optional<QJsonObject> notice =
                            id ? schoolNotice(server, session, *id) : std::nullopt;
                        if (!notice)
                            return SimResponse::refusal(QStringLiteral("通知不存在或已被删除"), 404);
                        // The user type is part of the test because a parent's id could equal the
                        // author's teacher id.
                        const bool author = session.userType == kTeacherUser &&
                                            integer(*notice, "createUserId") == session.userId;
                        // schoolNotice() has already tied the notice to the session's school, so
                        // being administrator of that school is enough.
                        if (!author && !isAdministrator(server, session, session.schoolId))
                            return SimResponse::refusal(QStringLiteral("只有发布者或学校管理员可以删除"));
                        server.data().remove(kNotices, *id);
                        // The receipts go with the notice, or they would stay behind with nothing
                        // to refer to. signsOf() returns a list of its own, so removing records
                        // from the store does not disturb the loop. Each is removed by its record
                        // "id", not by "noticeId".
                        for (const QJsonObject &receipt : signsOf(server, *id))
                            server.data().remove(kSigns, integer(receipt, "id"));
                        return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
                    });

    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/noticeSign"),
                    [&server](const SimRequest &request) { return sign(server, request); });

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/noticeSign"),
                    [&server](const SimRequest &request) {
                        const std::optional<qint64> noticeId =
                            number(request.value(QStringLiteral("noticeId")));
                        // A receipts list without "page" starts at the first page.
                        const std::optional<SimPaging> paging = SimPaging::fromRequest(
                            request, SimPagingRules::upTo(kMaxRows).withDefaults(0, std::nullopt));
                        if (!noticeId || !paging)
                            return SimResponse::badRequest(
                                QStringLiteral("noticeId, page and rows (1 to 500) are required"));
                        // An unknown notice, or another school's, gives an empty list here, where
                        // signing and deleting answer with a refusal.
                        if (!schoolNotice(server, *request.session, *noticeId))
                            return SimResponse::json(QJsonArray());
                        QJsonArray entries;
                        const QList<QJsonObject> receipts = signsOf(server, *noticeId);
                        // Receipts are paged in the order the store returns them, with no sorting,
                        // and go out whole, including "parentsId" where a parent signed.
                        for (const QJsonObject &receipt : paging->of(receipts))
                            entries.append(receipt);
                        return SimResponse::json(entries);
                    });
}

} // namespace sim
