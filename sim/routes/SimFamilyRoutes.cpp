// Families: a parent's children and their links, a pupil's parents and their relations, and the
// pupil's photo and record.
//   GET    rest/student/all (page, rows): the session parent's children, each with "audit" (approved)
//   GET    rest/studentParents/relation/<studentId>: the session parent's relation {"type", "typeName"}
//   GET    rest/parents (studentId, page, rows): the pupil's parents (approved and waiting), each with
//          "displayName" (the pupil's name and the relation), for a member of the pupil's class
//   GET    rest/parents/byMobile (mobile, studentId): the parent accounts of a mobile number
//   PUT    rest/student/<id>/image (multipart, picture part "image"): a new photo, a new "updateTime"
//   PUT    rest/student/modify/<id> (gender, birthday in milliseconds; empty text keeps the value)
//   PUT    rest/studentParents/update/<parentId>/<studentId>/<code>: a parent's relation
//   DELETE rest/studentParents/<studentId>: the session parent leaves the pupil
//   POST   rest/studentParents/add (studentId, name, mobile, type, parentsId): a teacher links a parent,
//          the known account of the mobile when there is one, else a new one
//   GET    file/<schoolId>/student/<id>.jpg: the uploaded photo, else a drawn one
// A parent reads and changes only their own children (a change of the record needs an approved
// link) and only their own relation; everything else about another parent (beyond the list of a
// classmate's parents) is for a teacher of the pupil's class or the school's administrator. A refused request
// gets the refusal answer.
#include "routes/SimFamilyRoutes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include "SimPaging.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"
#include "routes/SimTeacherRoutes.h"

namespace sim {

namespace {
const QString kStudents = QStringLiteral("students");
const QString kParents = QStringLiteral("parents");
// A record here ties a "parentsId" to a "studentId", and its "audit" flag tells an approved link
// from a waiting one. Approval can also stand in the "studentIds" of the parent's own record, so a
// check of this collection alone is not enough.
const QString kLinks = QStringLiteral("studentParents");
const QString kJoinRequests = QStringLiteral("joinRequests");
const QString kRelations = QStringLiteral("studentRelations");
const QString kPhotos = QStringLiteral("studentPhotos");
constexpr int kMaxRows = 1000;
// 524288 bytes, compared with the raw picture before it is turned into Base64, which makes the
// stored text about a third longer.
constexpr qint64 kMaxPhotoBytes = 512 * 1024;

// Empty text and text that is not a decimal number both give nullopt, so a handler can treat a
// missing value and a malformed one alike.
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A missing or non-numeric value reads as 0, so a caller that must tell "absent" from 0 has to
// test the record itself.
qint64 field(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// "extra" is taken by value and filled here; a "success" or "message" it already holds is
// overwritten.
SimResponse accepted(const QString &message, QJsonObject extra = {})
{
    extra.insert(QStringLiteral("success"), true);
    extra.insert(QStringLiteral("message"), message);
    return SimResponse::json(extra);
}

// Works for links, join requests and relations alike, because all three carry "parentsId" and
// "studentId". The store filters by parent and the loop by pupil. The result is a list of its own,
// so callers can remove records from the collection while they walk it.
QList<QJsonObject> linksOf(const SimData &data, const QString &collection, qint64 parentId, qint64 studentId)
{
    QList<QJsonObject> found;
    for (const QJsonObject &link :
         data.recordsWhere(collection, QStringLiteral("parentsId"), double(parentId)))
        if (field(link, "studentId") == studentId)
            found << link;
    return found;
}

// A link without "audit" counts as waiting, since toBool() gives false for a missing value. A join
// request has no such flag to check: its mere presence means waiting. The answer can be true for a
// pair that also has an approved link.
bool isPendingLink(const SimData &data, qint64 parentId, qint64 studentId)
{
    for (const QJsonObject &link : linksOf(data, kLinks, parentId, studentId))
        if (!link.value(QStringLiteral("audit")).toBool())
            return true;
    return !linksOf(data, kJoinRequests, parentId, studentId).isEmpty();
}

// The wide test, approved or waiting. It opens reading and the choice of a relation; changes to
// the pupil's record ask for isApprovedLink instead.
bool isLinked(const SimData &data, qint64 parentId, qint64 studentId)
{
    return isApprovedLink(data, parentId, studentId) || isPendingLink(data, parentId, studentId);
}

// When a pair has several relation records the first one counts, for reading here and for the
// update in setRelation.
std::optional<QJsonObject> relationRecord(const SimData &data, qint64 parentId, qint64 studentId)
{
    const QList<QJsonObject> relations = linksOf(data, kRelations, parentId, studentId);
    return relations.isEmpty() ? std::nullopt : std::optional<QJsonObject>(relations.first());
}

// Updates the pair's record when there is one and inserts otherwise, so repeated calls do not pile
// up relations. The code is stored unchecked: callers first make sure that relationTitle knows it.
void setRelation(SimData &data, qint64 parentId, qint64 studentId, qint64 code)
{
    if (std::optional<QJsonObject> relation = relationRecord(data, parentId, studentId)) {
        relation->insert(QStringLiteral("type"), code);
        // The record in hand is a copy, so the new type reaches the store only through this call.
        data.update(kRelations, *relation);
        return;
    }
    data.insert(kRelations, QJsonObject{{QStringLiteral("parentsId"), parentId},
                                        {QStringLiteral("studentId"), studentId},
                                        {QStringLiteral("type"), code}});
}

// Empty both when the pair has no relation and when its code has no title; parentEntry then falls
// back to the parent's own name.
QString relationTitleOf(const SimData &data, qint64 parentId, qint64 studentId)
{
    const std::optional<QJsonObject> relation = relationRecord(data, parentId, studentId);
    return relation ? relationTitle(field(*relation, "type")) : QString();
}

void forgetRelation(SimData &data, qint64 parentId, qint64 studentId)
{
    for (const QJsonObject &relation : linksOf(data, kRelations, parentId, studentId))
        data.remove(kRelations, field(relation, "id"));
}

// Every link of the parent, approved or waiting, in the order the parent got them.
QList<qint64> childrenOf(const SimData &data, const QJsonObject &parent)
{
    // The approved ids of the parent record come first, then links, then join requests, and a
    // pupil found twice is kept once. With "studentIds" [5, 8] and links to 8 and 9 the result is
    // 5, 8, 9.
    QList<qint64> ids;
    for (const QJsonValue &id : parent.value(QStringLiteral("studentIds")).toArray())
        ids << id.toInteger();
    for (const QString &collection : {kLinks, kJoinRequests})
        for (const QJsonObject &link :
             data.recordsWhere(collection, QStringLiteral("parentsId"), parent.value(QStringLiteral("id"))))
            if (!ids.contains(field(link, "studentId")))
                ids << field(link, "studentId");
    return ids;
}

// Every parent linked to the pupil, approved or waiting.
QList<QJsonObject> parentsOf(const SimData &data, qint64 studentId)
{
    // Walks the parent accounts rather than the link records, because an approval may be noted
    // only in a parent's "studentIds". It also lists a parent once, however many links and
    // requests the pair has.
    QList<QJsonObject> parents;
    for (const QJsonObject &parent : data.records(kParents))
        if (isLinked(data, field(parent, "id"), studentId))
            parents << parent;
    return parents;
}

struct Paging
{
    int page = 0;
    int rows = 10;
};

// Nullopt means that SimPaging rejected the request's values; the handlers answer that with a bad
// request instead of falling back to the defaults of Paging.
std::optional<Paging> paging(const SimRequest &request)
{
    const std::optional<SimPaging> parsed = SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows));
    if (!parsed)
        return std::nullopt;
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    return Paging{int(parsed->page()), int(parsed->rows())};
}

// Pages count from 0: page 2 with 10 rows starts at index 20, and of 25 records it returns the
// last 5. A page past the end gives an empty array, not an error.
QJsonArray pageOf(const QList<QJsonObject> &records, const Paging &paging)
{
    QJsonArray entries;
    // The page is widened before the multiplication, so the product is not computed in int.
    for (qsizetype i = qsizetype(paging.page) * paging.rows;
         i < records.size() && entries.size() < paging.rows; ++i)
        entries.append(records.at(i));
    return entries;
}

// Any user type other than the teacher's counts as a parent here.
bool isParentSession(const SimSession &session)
{
    return session.userType != kTeacherUser;
}

// The pupil the request names (in the path or the form), when there is one.
std::optional<QJsonObject> namedStudent(const SimServer &server, const QString &id)
{
    // An id that is no number and an id without a record end the same way, so the handlers have
    // one "not found" case to answer.
    const std::optional<qint64> studentId = number(id);
    return studentId ? server.data().record(kStudents, *studentId) : std::nullopt;
}

enum class Change { Read, Record };

// Whether the session may read (any link) or change the record of (an approved link) the pupil.
bool mayTouchStudent(const SimServer &server, const SimSession &session, const QJsonObject &student,
                     Change change)
{
    // Managers of the pupil pass first and need no link. Other teachers must stop at the next
    // test: their userId is a key of "teachers", and looked up among the parents it could hit an
    // unrelated account with the same number.
    if (mayManageStudent(server, session, student))
        return true;
    if (!isParentSession(session))
        return false;
    const qint64 studentId = field(student, "id");
    return change == Change::Read ? isLinked(server.data(), session.userId, studentId)
                                  : isApprovedLink(server.data(), session.userId, studentId);
}

const QString kNotYourChild = QStringLiteral("不是您的孩子");
const QString kTeachersOnly = QStringLiteral("只有本班教师可以管理家长");
const QString kNoSuchStudent = QStringLiteral("学生不存在");
const QString kNotYourClass = QStringLiteral("不是您的班级");

// Builds the whole list before it cuts out the page, so the page boundaries count only pupils that
// still have a record.
SimResponse listChildren(SimServer &server, const SimRequest &request)
{
    if (!isParentSession(*request.session))
        return SimResponse::refusal(QStringLiteral("只有家长可以查看孩子"));
    const std::optional<Paging> pages = paging(request);
    if (!pages)
        return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
    const SimData &data = server.data();
    const std::optional<QJsonObject> parent = data.record(kParents, request.session->userId);
    QList<QJsonObject> entries;
    // A session whose parent record is gone gets an empty list rather than a refusal.
    for (const qint64 id : parent ? childrenOf(data, *parent) : QList<qint64>()) {
        const std::optional<QJsonObject> student = data.record(kStudents, id);
        if (!student)
            continue;
        QJsonObject entry = studentEntry(data, *student);
        // False marks a child whose link still waits for approval; childrenOf returns both kinds.
        entry.insert(QStringLiteral("audit"), isApprovedLink(data, request.session->userId, id));
        entries << entry;
    }
    return SimResponse::json(pageOf(entries, *pages));
}

// A waiting link is enough to read the relation, since a parent may have one before the approval.
SimResponse ownRelation(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> student = namedStudent(server, request.arg(QStringLiteral("studentId")));
    if (!student)
        return SimResponse::refusal(kNoSuchStudent, 404);
    const SimSession &session = *request.session;
    if (!isParentSession(session) || !isLinked(server.data(), session.userId, field(*student, "id")))
        return SimResponse::refusal(kNotYourChild);
    const std::optional<QJsonObject> relation =
        relationRecord(server.data(), session.userId, field(*student, "id"));
    // Code 0 stands for "no relation yet". Titles start at code 1, so "typeName" is then empty.
    const qint64 code = relation ? field(*relation, "type") : 0;
    return SimResponse::json(
        QJsonObject{{QStringLiteral("type"), code}, {QStringLiteral("typeName"), relationTitle(code)}});
}

// The entry describes the parent as seen from one pupil: "displayName", "audit" and "typeName" may
// differ for the same parent and another child.
QJsonObject parentEntry(const SimData &data, const QJsonObject &parent, qint64 studentId)
{
    const qint64 parentId = field(parent, "id");
    // How the class addresses the parent: the pupil's name and the relation ("张子涵妈妈"), else the
    // parent's own name.
    const QString title = relationTitleOf(data, parentId, studentId);
    const std::optional<QJsonObject> student = data.record(kStudents, studentId);
    const QString displayName = student && !title.isEmpty()
                                    ? student->value(QStringLiteral("name")).toString() + title
                                    : parent.value(QStringLiteral("name")).toString();
    // The mobile number is the account's "username"; parent records are looked up by that field as
    // well.
    return QJsonObject{{QStringLiteral("id"), parentId},
                       {QStringLiteral("displayName"), displayName},
                       {QStringLiteral("name"), parent.value(QStringLiteral("name"))},
                       {QStringLiteral("mobile"), parent.value(QStringLiteral("username"))},
                       {QStringLiteral("audit"), isApprovedLink(data, parentId, studentId)},
                       {QStringLiteral("typeName"), relationTitleOf(data, parentId, studentId)},
                       {QStringLiteral("updateTime"), parent.value(QStringLiteral("updateTime"))},
                       {QStringLiteral("createTime"), parent.value(QStringLiteral("createTime"))}};
}

// The pupil is looked up before the rights are checked, since both checks need the pupil's class.
// An unknown pupil therefore gives 404 to whoever asks.
SimResponse listParents(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> student =
        namedStudent(server, request.value(QStringLiteral("studentId")));
    if (!student)
        return SimResponse::refusal(kNoSuchStudent, 404);
    // The contact books of the pupil's class list them too: a parent of a classmate may read them.
    if (!mayManageStudent(server, *request.session, *student) &&
        !sessionClassIds(server, *request.session).contains(field(*student, "classesId")))
        return SimResponse::refusal(kNotYourClass);
    const std::optional<Paging> pages = paging(request);
    if (!pages)
        return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
    QList<QJsonObject> entries;
    for (const QJsonObject &parent : parentsOf(server.data(), field(*student, "id")))
        entries << parentEntry(server.data(), parent, field(*student, "id"));
    return SimResponse::json(pageOf(entries, *pages));
}

// Answers with an array even when no account has the number, so an empty result is a success. The
// pupil is needed both for the rights check and for the relation shown in each entry.
SimResponse parentsByMobile(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> student =
        namedStudent(server, request.value(QStringLiteral("studentId")));
    if (!student)
        return SimResponse::refusal(kNoSuchStudent, 404);
    if (!mayManageStudent(server, *request.session, *student))
        return SimResponse::refusal(kTeachersOnly);
    const SimData &data = server.data();
    QJsonArray found;
    for (const QJsonObject &parent :
         data.recordsWhere(kParents, QStringLiteral("username"), request.value(QStringLiteral("mobile")))) {
        QJsonObject entry = parentEntry(data, parent, field(*student, "id"));
        // A parent not linked to this pupil yet shows the relation held to another child, the one a
        // teacher most likely means.
        if (entry.value(QStringLiteral("typeName")).toString().isEmpty())
            for (const QJsonObject &relation : data.recordsWhere(kRelations, QStringLiteral("parentsId"),
                                                                 parent.value(QStringLiteral("id"))))
                entry.insert(QStringLiteral("typeName"), relationTitle(field(relation, "type")));
        found.append(entry);
    }
    return SimResponse::json(found);
}

// All checks come before the first change to the store, so a refused upload leaves the old photo
// in place.
SimResponse uploadPhoto(SimServer &server, const SimRequest &request)
{
    std::optional<QJsonObject> student = namedStudent(server, request.arg(QStringLiteral("id")));
    if (!student)
        return SimResponse::refusal(kNoSuchStudent, 404);
    if (!mayTouchStudent(server, *request.session, *student, Change::Record))
        return SimResponse::refusal(kNotYourChild);
    QByteArray jpeg;
    // Parts that are empty, are no file or have another name are passed over; if several fit, the
    // last one wins.
    for (const SimPart &part : request.parts)
        if (part.isFile() && part.name == QLatin1String("image") && !part.data.isEmpty())
            jpeg = part.data;
    // A JPEG begins with the bytes FF D8. Only these two are compared and the picture is not
    // decoded, so a damaged JPEG with a right start gets through.
    if (jpeg.isEmpty() || jpeg.size() > kMaxPhotoBytes || !jpeg.startsWith("\xff\xd8"))
        return SimResponse::refusal(QStringLiteral("请选择一张照片"), 400);
    SimData &data = server.data();
    const qint64 studentId = field(*student, "id");
    // The old photos must go before the insert: studentPhoto serves the first record it finds,
    // which would otherwise still be an old one.
    for (const QJsonObject &old : data.recordsWhere(kPhotos, QStringLiteral("studentId"), double(studentId)))
        data.remove(kPhotos, field(old, "id"));
    // A JSON string cannot hold raw bytes, hence the Base64 text, which studentPhoto decodes
    // again.
    data.insert(kPhotos, QJsonObject{{QStringLiteral("studentId"), studentId},
                                     {QStringLiteral("jpeg"), QString::fromLatin1(jpeg.toBase64())}});
    // Read once, so the answer carries exactly the "updateTime" that the pupil's record gets.
    const qint64 now = server.nowMSecs();
    student->insert(QStringLiteral("updateTime"), now);
    data.update(kStudents, *student);
    return accepted(QStringLiteral("上传成功"), {{QStringLiteral("updateTime"), now}});
}

// Edits a copy of the record and stores it at the end. A valid gender followed by a wrong birthday
// therefore changes nothing. With both texts empty only "updateTime" moves on.
SimResponse modifyStudent(SimServer &server, const SimRequest &request)
{
    std::optional<QJsonObject> student = namedStudent(server, request.arg(QStringLiteral("id")));
    if (!student)
        return SimResponse::refusal(kNoSuchStudent, 404);
    if (!mayTouchStudent(server, *request.session, *student, Change::Record))
        return SimResponse::refusal(kNotYourChild);
    const QString gender = request.value(QStringLiteral("gender"));
    const QString birthday = request.value(QStringLiteral("birthday"));
    if (!gender.isEmpty()) {
        const std::optional<qint64> code = number(gender);
        if (!code || (*code != 0 && *code != 1))
            return SimResponse::refusal(QStringLiteral("性别不正确"), 400);
        student->insert(QStringLiteral("gender"), *code);
    }
    if (!birthday.isEmpty()) {
        bool ok = false;
        const double msecs = birthday.toDouble(&ok);
        // The moment is read in the local time zone and only its date is kept: 1420070400000
        // becomes "2015-01-01" in UTC and in zones east of it. Dates before 1970 are negative
        // numbers and are accepted; a moment after the server's clock is refused.
        const QDateTime when = QDateTime::fromMSecsSinceEpoch(qint64(msecs));
        if (!ok || !when.isValid() || when > server.now())
            return SimResponse::refusal(QStringLiteral("生日不正确"), 400);
        student->insert(QStringLiteral("birthday"), when.date().toString(QStringLiteral("yyyy-MM-dd")));
    }
    student->insert(QStringLiteral("updateTime"), server.nowMSecs());
    server.data().update(kStudents, *student);
    return accepted(QStringLiteral("修改成功"));
}

// A parent may set only their own relation, a manager of the pupil that of any linked parent. Who
// is asking is settled before the link and the code are looked at.
SimResponse updateRelation(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> student = namedStudent(server, request.arg(QStringLiteral("studentId")));
    const std::optional<qint64> parentId = number(request.arg(QStringLiteral("parentId")));
    if (!student || !parentId)
        return SimResponse::refusal(kNoSuchStudent, 404);
    const SimSession &session = *request.session;
    // The session type has to be tested along with the id, because teachers and parents are
    // numbered in separate collections and the same number can occur in both.
    const bool own = isParentSession(session) && session.userId == *parentId;
    if (!own && !mayManageStudent(server, session, *student))
        return SimResponse::refusal(QStringLiteral("只能设置自己和孩子的关系"));
    SimData &data = server.data();
    // Without this test a relation could be stored for a parent who has no tie to the pupil.
    if (!isLinked(data, *parentId, field(*student, "id")))
        return SimResponse::refusal(QStringLiteral("该家长不是此学生的家长"), 404);
    const std::optional<qint64> code = number(request.arg(QStringLiteral("code")));
    // An empty title doubles as the range check: codes 1 to 5 pass, 0 and 6 do not.
    if (!code || relationTitle(*code).isEmpty())
        return SimResponse::refusal(QStringLiteral("关系不正确"), 400);
    setRelation(data, *parentId, field(*student, "id"), *code);
    return accepted(QStringLiteral("设置成功"));
}

SimResponse leaveStudent(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> student = namedStudent(server, request.arg(QStringLiteral("studentId")));
    if (!student)
        return SimResponse::refusal(kNoSuchStudent, 404);
    const SimSession &session = *request.session;
    SimData &data = server.data();
    const qint64 studentId = field(*student, "id");
    if (!isParentSession(session) || !isLinked(data, session.userId, studentId))
        return SimResponse::refusal(kNotYourChild);
    // This takes care of the approved side, in the parent record and in the links. The loop after
    // it clears what was still waiting, which removeApprovedLink leaves alone.
    removeApprovedLink(data, session.userId, studentId);
    for (const QString &collection : {kLinks, kJoinRequests})
        for (const QJsonObject &link : linksOf(data, collection, session.userId, studentId))
            data.remove(collection, field(link, "id"));
    return accepted(QStringLiteral("删除成功"));
}

// The parent account the add names: the one of "parentsId" (which must be the mobile's), else the
// mobile's existing account, else a new one.
std::optional<QJsonObject> parentToAdd(SimServer &server, const SimRequest &request, SimResponse *refusal)
{
    SimData &data = server.data();
    const QString mobile = request.value(QStringLiteral("mobile"));
    const QList<QJsonObject> known = data.recordsWhere(kParents, QStringLiteral("username"), mobile);
    // A sent "parentsId" decides alone: if it does not fit the mobile number the add is refused,
    // with no fallback to the account found by number.
    if (request.has(QStringLiteral("parentsId"))) {
        const std::optional<qint64> id = number(request.value(QStringLiteral("parentsId")));
        const std::optional<QJsonObject> parent = id ? data.record(kParents, *id) : std::nullopt;
        if (!parent || parent->value(QStringLiteral("username")).toString() != mobile) {
            *refusal = SimResponse::refusal(QStringLiteral("家长不存在"), 404);
            return std::nullopt;
        }
        return parent;
    }
    if (!known.isEmpty())
        return known.first();
    // The name matters only for a new account; for a known one the sent name is ignored and the
    // stored one stays.
    const QString name = request.value(QStringLiteral("name")).trimmed();
    if (name.isEmpty()) {
        *refusal = SimResponse::refusal(QStringLiteral("请输入家长姓名"), 400);
        return std::nullopt;
    }
    const qint64 now = server.nowMSecs();
    // The new account starts without children; addParent appends the pupil. The inserted record is
    // returned because the caller reads its "id".
    return data.insert(kParents, QJsonObject{{QStringLiteral("username"), mobile},
                                             {QStringLiteral("name"), name},
                                             {QStringLiteral("reportEducation"), false},
                                             {QStringLiteral("studentIds"), QJsonArray()},
                                             {QStringLiteral("createTime"), now},
                                             {QStringLiteral("updateTime"), now}});
}

// The order matters: rights, mobile number, relation code and existing link are all checked before
// parentToAdd, which can insert an account. A wrong code thus leaves no account without a child
// behind.
SimResponse addParent(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> student =
        namedStudent(server, request.value(QStringLiteral("studentId")));
    if (!student)
        return SimResponse::refusal(kNoSuchStudent, 404);
    if (!mayManageStudent(server, *request.session, *student))
        return SimResponse::refusal(kTeachersOnly);
    // Static, so the expression is built once. It asks for a 1 followed by ten more digits.
    static const QRegularExpression mobilePattern(QStringLiteral("^1[0-9]{10}$"));
    if (!mobilePattern.match(request.value(QStringLiteral("mobile"))).hasMatch())
        return SimResponse::refusal(QStringLiteral("请输入正确的手机号码"), 400);
    const std::optional<qint64> code = number(request.value(QStringLiteral("type")));
    if (!code || relationTitle(*code).isEmpty())
        return SimResponse::refusal(QStringLiteral("关系不正确"), 400);
    SimData &data = server.data();
    const qint64 studentId = field(*student, "id");
    const QList<QJsonObject> known =
        data.recordsWhere(kParents, QStringLiteral("username"), request.value(QStringLiteral("mobile")));
    // known.first() is the same account that parentToAdd picks when no "parentsId" is sent. Going
    // on with an approved pair would append the pupil to "studentIds" a second time.
    if (!known.isEmpty() && isApprovedLink(data, field(known.first(), "id"), studentId))
        return SimResponse::refusal(QStringLiteral("该家长已是此学生的家长"));
    // Only a starting value; parentToAdd replaces it whenever it returns no parent.
    SimResponse refusal = SimResponse::notFound();
    std::optional<QJsonObject> parent = parentToAdd(server, request, &refusal);
    if (!parent)
        return refusal;
    // A link the parent asked for is approved by the teacher's add.
    for (const QString &collection : {kLinks, kJoinRequests})
        for (const QJsonObject &link : linksOf(data, collection, field(*parent, "id"), studentId))
            data.remove(collection, field(link, "id"));
    // From here on the approval lives in the parent's "studentIds", which is why the link records
    // could be removed above. The parent is a copy and takes effect with the update.
    QJsonArray children = parent->value(QStringLiteral("studentIds")).toArray();
    children.append(studentId);
    parent->insert(QStringLiteral("studentIds"), children);
    data.update(kParents, *parent);
    setRelation(data, field(*parent, "id"), studentId, *code);
    return accepted(QStringLiteral("添加成功"));
}

// Reads no session, unlike the other handlers here. The school in the path must be the one of the
// pupil's class, otherwise the answer is the same as for an unknown pupil.
SimResponse studentPhoto(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> student = namedStudent(server, request.arg(QStringLiteral("id")));
    const std::optional<qint64> schoolId = number(request.arg(QStringLiteral("schoolId")));
    if (!student || !schoolId ||
        studentEntry(server.data(), *student).value(QStringLiteral("schoolId")).toInteger() != *schoolId)
        return SimResponse::notFound();
    const QList<QJsonObject> uploaded = server.data().recordsWhere(kPhotos, QStringLiteral("studentId"),
                                                                   student->value(QStringLiteral("id")));
    if (!uploaded.isEmpty())
        return SimResponse::bytes(
            "image/jpeg",
            QByteArray::fromBase64(uploaded.first().value(QStringLiteral("jpeg")).toString().toLatin1()));
    // The drawn picture depends only on the pupil's name and id, so nothing needs to be stored for
    // it.
    return SimResponse::bytes(
        "image/jpeg",
        SimPictures::avatarJpeg(student->value(QStringLiteral("name")).toString(), field(*student, "id")));
}
} // namespace

// Codes count from 1 and list positions from 0: code 2 gives titles.at(1), "妈妈". Any other code
// gives empty text, which callers use to reject it. Stored relations hold the code, so reordering
// the titles would change what existing records mean.
QString relationTitle(qint64 code)
{
    static const QStringList titles{QStringLiteral("爸爸"), QStringLiteral("妈妈"), QStringLiteral("爷爷"),
                                    QStringLiteral("奶奶"), QStringLiteral("家长")};
    return code >= 1 && code <= titles.size() ? titles.at(code - 1) : QString();
}

// True for a teacher who has the pupil's class in "classIds", and for an administrator of the
// school that class belongs to. A pupil whose class has no record is managed by nobody, since the
// school is known only through the class.
bool mayManageStudent(const SimServer &server, const SimSession &session, const QJsonObject &student)
{
    if (session.userType != kTeacherUser)
        return false;
    const std::optional<QJsonObject> teacher =
        server.data().record(QStringLiteral("teachers"), session.userId);
    const std::optional<QJsonObject> schoolClass =
        server.data().record(QStringLiteral("classes"), field(student, "classesId"));
    if (!teacher || !schoolClass)
        return false;
    if (teacher->value(QStringLiteral("classIds"))
            .toArray()
            .contains(QJsonValue(double(field(*schoolClass, "id")))))
        return true;
    // The type alone is not enough: an administrator of another school fails the comparison of the
    // two "schoolId" values.
    constexpr int kAdministrator = 6;
    return field(*teacher, "type") == kAdministrator &&
           field(*teacher, "schoolId") == field(*schoolClass, "schoolId");
}

// Adds the class and school names to a copy; the stored record stays as it is. If the class is
// missing, all three extra fields are left out; if only the school is missing, just "schoolName"
// is.
QJsonObject studentEntry(const SimData &data, const QJsonObject &student)
{
    QJsonObject entry = student;
    if (const std::optional<QJsonObject> schoolClass =
            data.record(QStringLiteral("classes"), field(student, "classesId"))) {
        entry.insert(QStringLiteral("classesName"), schoolClass->value(QStringLiteral("name")));
        entry.insert(QStringLiteral("schoolId"), schoolClass->value(QStringLiteral("schoolId")));
        if (const std::optional<QJsonObject> school =
                data.record(QStringLiteral("schools"), field(*schoolClass, "schoolId")))
            entry.insert(QStringLiteral("schoolName"), school->value(QStringLiteral("name")));
    }
    return entry;
}

// Approval has two sources, the parent's "studentIds" and a link with "audit" set, and either one
// suffices. Join requests are not looked at, so they cannot approve anything.
bool isApprovedLink(const SimData &data, qint64 parentId, qint64 studentId)
{
    const std::optional<QJsonObject> parent = data.record(kParents, parentId);
    if (parent &&
        parent->value(QStringLiteral("studentIds")).toArray().contains(QJsonValue(double(studentId))))
        return true;
    for (const QJsonObject &link : linksOf(data, kLinks, parentId, studentId))
        if (link.value(QStringLiteral("audit")).toBool())
            return true;
    return false;
}

// The list form of isApprovedLink, with the same two sources; a change to the rule has to be made
// in both. A pupil present in both sources is listed once.
QList<qint64> approvedStudentIds(const SimData &data, qint64 parentId)
{
    QList<qint64> ids;
    if (const std::optional<QJsonObject> parent = data.record(kParents, parentId))
        for (const QJsonValue &id : parent->value(QStringLiteral("studentIds")).toArray())
            ids << id.toInteger();
    for (const QJsonObject &link : data.recordsWhere(kLinks, QStringLiteral("parentsId"), double(parentId)))
        if (link.value(QStringLiteral("audit")).toBool() && !ids.contains(field(link, "studentId")))
            ids << field(link, "studentId");
    return ids;
}

// Clears both sources of approval, because one left behind would keep isApprovedLink true. Waiting
// links and join requests stay. Returns false, with nothing changed, when there was no approved
// link.
bool removeApprovedLink(SimData &data, qint64 parentId, qint64 studentId)
{
    if (!isApprovedLink(data, parentId, studentId))
        return false;
    if (std::optional<QJsonObject> parent = data.record(kParents, parentId)) {
        // The array is rebuilt without the pupil, which also drops a repeated id and keeps the
        // order of the other children.
        QJsonArray children;
        for (const QJsonValue &id : parent->value(QStringLiteral("studentIds")).toArray())
            if (id.toInteger() != studentId)
                children.append(id);
        parent->insert(QStringLiteral("studentIds"), children);
        data.update(kParents, *parent);
    }
    for (const QJsonObject &link : linksOf(data, kLinks, parentId, studentId))
        if (link.value(QStringLiteral("audit")).toBool())
            data.remove(kLinks, field(link, "id"));
    // The relation goes with the link, so a parent linked again later does not start with the old
    // title.
    forgetRelation(data, parentId, studentId);
    return true;
}

void registerFamilyRoutes(SimServer &server)
{
    // The stored function keeps a reference to the server, which must outlive its routes, and its
    // own copy of the handler pointer. The names after ":" in a path have to match those the
    // handler passes to request.arg(). Handlers registered through this helper use request.session
    // without testing it, so they need a request with a session.
    const auto route = [&server](const char *method, const char *path,
                                 SimResponse (*handler)(SimServer &, const SimRequest &)) {
        server.addRoute(QString::fromLatin1(method), kSchoolRoot + QString::fromLatin1(path),
                        [&server, handler](const SimRequest &request) { return handler(server, request); });
    };
    route("GET", "rest/student/all", listChildren);
    route("GET", "rest/studentParents/relation/:studentId", ownRelation);
    route("GET", "rest/parents", listParents);
    route("GET", "rest/parents/byMobile", parentsByMobile);
    route("PUT", "rest/student/:id/image", uploadPhoto);
    route("PUT", "rest/student/modify/:id", modifyStudent);
    route("PUT", "rest/studentParents/update/:parentId/:studentId/:code", updateRelation);
    route("DELETE", "rest/studentParents/:studentId", leaveStudent);
    route("POST", "rest/studentParents/add", addParent);
    // The photo is reachable under both roots with the same handler. It is registered directly
    // because the helper above neither takes another root nor passes an access kind.
    for (const QString &root : {kSchoolRoot, kEducationRoot})
        server.addRoute(
            QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/student/:id.jpg"),
            [&server](const SimRequest &request) { return studentPhoto(server, request); }, SimAccess::File);
}

} // namespace sim
