// The growth records of a child. A parent may ask about their own children, a teacher about the
// students of their classes; anybody else is refused.
//   GET rest/value/list (keyword, schoolId): keyword "grow,label" lists the growth labels [{name, code}],
//       "resource_attachment,tag" the resource tags
//   GET rest/student/<id>: {schoolId, id, updateTime, createTime, name, gender, birthday}
//   GET rest/grow/summary (studentId, page, rows; time | label | startTime and endTime): the records
//       and summary entries ("type" 1) of the child, newest first. "time" keeps the local day of that
//       moment, "label" any of the codes given (comma separated), the range both ends included.
//   files: file/<schoolId>/student/<studentId>/grow/<id>/<n>.jpg and <n>@l.jpg
//   the share page module/grow/grow_share.jsp?schoolId=&studentId=&sign=: the child's records when
//       the sign is the MD5 of "<sign text>&<schoolId>&<studentId>" (the seed's "growShareSignText"),
//       403 otherwise
// Writes, by a teacher for the classes and students the teacher teaches only (a parent is refused):
//   POST rest/grow (multipart: title, description, time, label, classesId, weibo, studentIds,
//       studentNames, "image" files): one record per student; every student of the class when both
//       student fields are absent. "weibo" 1 also posts the text to the class feed.
//   POST rest/grow/<id>/weibo (classesId, studentName): a class post from the record
//   POST rest/grow/<id>/student (studentId: ids joined by ","): a copy of the record for each
//   PUT rest/grow/<id>/summary (title, summary): "summary" 1 with a title marks the record and adds its
//       summary entry ("type" 1, "growId"); 0 unmarks it and removes the entry
//   DELETE rest/grow/<id>: the record and its summary entry
#include <algorithm>

#include <QCryptographicHash>
#include <QDate>
#include <QJsonArray>
#include <QSet>

#include "SimPageFace.h"
#include "SimPaging.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// One collection holds two kinds of records: growth records ("type" 0) and summary entries ("type"
// 1), which point back to their record with "growId". Code that reads it has to decide whether it
// wants both.
const QString kGrow = QStringLiteral("grow");
// Upper bound for "rows" of the summary list; its refusal text repeats the number.
constexpr int kMaxRows = 1000;

// Empty for text that is not entirely a decimal number, so an unreadable id is told apart from 0.
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Gives 0 when the field is missing or not a number. That is why a record without "type" counts as
// an ordinary growth record and one without "pic" as having no pictures.
qint64 field(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// A pupil's school is derived through the class, since the pupil's record is asked only for its
// class. The result is 0 when the class is unknown.
qint64 schoolOf(const SimServer &server, const QJsonObject &student)
{
    const auto schoolClass = server.data().record(QStringLiteral("classes"), field(student, "classesId"));
    return schoolClass ? field(*schoolClass, "schoolId") : 0;
}

// Whether the session's user may read the child's records: a parent of the child, or a teacher of
// the child's class.
bool maySee(const SimServer &server, const SimSession &session, const QJsonObject &student)
{
    const QJsonValue id(double(field(student, "id")));
    // User type 0 is a teacher, who sees a pupil when the pupil's class is among the teacher's
    // "classIds". Any other type is looked up as a parent below.
    if (session.userType == 0) {
        const auto teacher = server.data().record(QStringLiteral("teachers"), session.userId);
        return teacher &&
               teacher->value(QStringLiteral("classIds")).toArray().contains(student.value("classesId"));
    }
    // The "studentIds" on the parent's own record grant access at once, without an approval flag.
    const auto parent = server.data().record(QStringLiteral("parents"), session.userId);
    if (parent && parent->value(QStringLiteral("studentIds")).toArray().contains(id))
        return true;
    // Other children come from the link records, which count only when "audit" is true. A link
    // still waiting for approval gives no access.
    for (const QJsonObject &link :
         server.data().recordsWhere(QStringLiteral("studentParents"), QStringLiteral("parentsId"),
                                    QJsonValue(double(session.userId))))
        if (link.value(QStringLiteral("audit")).toBool() && link.value(QStringLiteral("studentId")) == id)
            return true;
    return false;
}

// The student named by `text` when the session may see it; `refusal` tells why not.
std::optional<QJsonObject> visibleStudent(const SimServer &server, const SimRequest &request,
                                          const QString &text, SimResponse *refusal)
{
    // The text may come from a path or a query, so it may be no number at all; that case is
    // answered like an unknown pupil.
    const std::optional<qint64> id = number(text);
    const auto student = id ? server.data().record(QStringLiteral("students"), *id) : std::nullopt;
    if (!student) {
        *refusal = SimResponse::refusal(QStringLiteral("学生不存在"), 404);
        return std::nullopt;
    }
    // Runs after the existence check because it needs the pupil's class. `refusal` is written only
    // on the paths that return nothing, so callers give it a starting value and read it only when
    // the result is empty.
    if (!maySee(server, *request.session, *student)) {
        *refusal = SimResponse::refusal(QStringLiteral("无权查看该学生"));
        return std::nullopt;
    }
    return student;
}

// Combines two collections: identity from the pupil, personal details from the profile stored
// under the same id.
QJsonObject studentRecord(const SimServer &server, const QJsonObject &student)
{
    const auto profile = server.data().record(QStringLiteral("studentProfiles"), field(student, "id"));
    QJsonObject record{{QStringLiteral("id"), student.value(QStringLiteral("id"))},
                       {QStringLiteral("schoolId"), schoolOf(server, student)},
                       {QStringLiteral("name"), student.value(QStringLiteral("name"))}};
    for (const char *name : {"gender", "birthday", "createTime", "updateTime"}) {
        const QString key = QString::fromLatin1(name);
        // The pupil's own field wins over the profile's, even when both exist.
        const QJsonValue value = student.contains(key) ? student.value(key)
                                 : profile             ? profile->value(key)
                                                       : QJsonValue();
        // Inserting an undefined value into a QJsonObject removes the key. A field the profile
        // lacks is therefore answered as an empty text, so that the key stays in the record.
        record.insert(key, value.isUndefined() ? QJsonValue(QString()) : value);
    }
    return record;
}

// A record as the list answers it, with the defaults of the fields a record may lack.
QJsonObject growEntry(const QJsonObject &record, qint64 schoolId)
{
    QJsonObject entry;
    // These fields are copied only when the record has them, so the answer may lack them; the
    // fields inserted below are present in each entry.
    for (const char *name : {"id", "studentId", "time", "description", "title"})
        if (record.contains(QLatin1String(name)))
            entry.insert(QString::fromLatin1(name), record.value(QString::fromLatin1(name)));
    entry.insert(QStringLiteral("type"), field(record, "type"));
    // The record's own school comes first; the school of the pupil's present class only fills the
    // gap for records stored without one.
    entry.insert(QStringLiteral("schoolId"), record.contains(QLatin1String("schoolId"))
                                                 ? record.value(QStringLiteral("schoolId"))
                                                 : QJsonValue(double(schoolId)));
    entry.insert(QStringLiteral("pic"), field(record, "pic"));
    entry.insert(QStringLiteral("summary"), record.value(QStringLiteral("summary")).toBool());
    entry.insert(QStringLiteral("labelNames"), record.value(QStringLiteral("labelNames")).toArray());
    return entry;
}

// The sort and filter key, in milliseconds since the epoch. A record without "time" gives 0 and so
// sorts last.
double timeOf(const QJsonObject &record)
{
    return record.value(QStringLiteral("time")).toDouble();
}

// The calendar day in the time zone of the machine running the server, so the same moment can fall
// on different days on two machines.
QDate localDay(double msecs)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(msecs)).date();
}

// The child's records newest first, kept by the request's filter.
QList<QJsonObject> growRecords(const SimServer &server, const SimRequest &request, qint64 studentId)
{
    // Summary entries carry "studentId" too, so they come along with the ordinary records and go
    // through the same filters.
    QList<QJsonObject> records =
        server.data().recordsWhere(kGrow, QStringLiteral("studentId"), QJsonValue(double(studentId)));
    // The filters exclude one another and are tried in this order: a non-empty "time", then a
    // non-empty "label", then the range. With both "time" and "label" given, the label is ignored.
    if (request.has(QStringLiteral("time")) && !request.value(QStringLiteral("time")).isEmpty()) {
        const QDate day = localDay(request.value(QStringLiteral("time")).toDouble());
        // Compares days, not moments: a "time" of 15:00 keeps a record made at 08:00 on that day
        // and drops one made at 00:10 on the next.
        records.removeIf([day](const QJsonObject &record) { return localDay(timeOf(record)) != day; });
    } else if (request.has(QStringLiteral("label")) && !request.value(QStringLiteral("label")).isEmpty()) {
        QList<qint64> codes;
        // Parts that are not numbers are skipped: "3, x,5" gives 3 and 5. If no part is a number,
        // the list stays empty and every record is removed below.
        for (const QString &code : request.value(QStringLiteral("label")).split(QLatin1Char(',')))
            if (const auto value = number(code.trimmed()))
                codes << *value;
        records.removeIf([&codes](const QJsonObject &record) {
            // One shared code is enough to keep a record. Records without "labelCodes", among them
            // the summary entries that growWriteSummary() makes, are dropped by any label filter.
            for (const QJsonValue &code : record.value(QStringLiteral("labelCodes")).toArray())
                if (codes.contains(code.toInteger()))
                    return false;
            return true;
        });
    } else if (request.has(QStringLiteral("startTime")) && request.has(QStringLiteral("endTime"))) {
        const double start = request.value(QStringLiteral("startTime")).toDouble();
        const double end = request.value(QStringLiteral("endTime")).toDouble();
        // Only records strictly outside are removed, so one whose time equals either bound stays.
        // A bound that is not a number reads as 0.
        records.removeIf([start, end](const QJsonObject &record) {
            return timeOf(record) < start || timeOf(record) > end;
        });
    }
    // A summary entry has the same time as its record, and the stable sort leaves such pairs in
    // store order, which keeps them on steady positions across pages.
    std::stable_sort(records.begin(), records.end(),
                     [](const QJsonObject &a, const QJsonObject &b) { return timeOf(a) > timeOf(b); });
    return records;
}

// Ties a share link to one school and one pupil. Whoever builds the link must join the same three
// values in the same order, or sharePage() refuses it.
QString shareSign(const SimServer &server, qint64 schoolId, qint64 studentId)
{
    // The deployment's sign text, which the app has as a setting.
    const QString signText = server.data().value(QStringLiteral("growShareSignText")).toString();
    // For school 12 and pupil 345 the hashed text is the sign text followed by "&12&345". The
    // result is lower-case hex, and the comparison in sharePage() is case-sensitive.
    const QString text = QStringLiteral("%1&%2&%3").arg(signText).arg(schoolId).arg(studentId);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// Reads no session: the sign in the link decides whether the page is shown.
SimResponse sharePage(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> schoolId = number(request.value(QStringLiteral("schoolId")));
    const std::optional<qint64> studentId = number(request.value(QStringLiteral("studentId")));
    const auto student =
        studentId ? server.data().record(QStringLiteral("students"), *studentId) : std::nullopt;
    // The tests run from left to right, so both numbers are known to exist before they are
    // dereferenced. All failures give one answer, which does not tell whether the pupil exists or
    // only the sign is wrong.
    if (!schoolId || !student || schoolOf(server, *student) != *schoolId ||
        request.value(QStringLiteral("sign")) != shareSign(server, *schoolId, *studentId))
        return SimResponse::refusal(QStringLiteral("链接无效"));
    // Passing both texts in one arg() call replaces the markers in a single pass, so a name that
    // contains "%2" is shown as written. The name is escaped because it lands inside markup.
    QString html =
        QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1的成长记录"
                       "</title>%2</head><body><h1>%1的成长记录</h1><ul>")
            .arg(student->value(QStringLiteral("name")).toString().toHtmlEscaped(), pageFaceStyle());
    for (const QJsonObject &record :
         server.data().recordsWhere(kGrow, QStringLiteral("studentId"), QJsonValue(double(*studentId))))
        if (field(record, "type") != 1)
            html += QStringLiteral("<li data-id=\"%1\">%2</li>")
                        .arg(field(record, "id"))
                        .arg(record.value(QStringLiteral("description")).toString().toHtmlEscaped());
    html += QStringLiteral("</ul></body></html>");
    return SimResponse::bytes("text/html;charset=UTF-8", html.toUtf8());
}

// ----- Writes

SimResponse growWriteDone(const QJsonObject &extra = {})
{
    QJsonObject answer = extra;
    answer.insert(QStringLiteral("success"), true);
    answer.insert(QStringLiteral("message"), QStringLiteral("操作成功"));
    return SimResponse::json(answer);
}

// The permission test behind every write: false for a user who is not a teacher, for a teacher
// without a record, and for a class that is not in "classIds".
bool growWriteTeaches(const SimServer &server, const SimSession &session, qint64 classId)
{
    if (session.userType != kTeacherUser)
        return false;
    const auto teacher = server.data().record(QStringLiteral("teachers"), session.userId);
    return teacher &&
           teacher->value(QStringLiteral("classIds")).toArray().contains(QJsonValue(double(classId)));
}

// The record of the path when the session's teacher teaches its student's class; `refusal` tells why
// not.
std::optional<QJsonObject> growWriteRecord(const SimServer &server, const SimRequest &request,
                                           SimResponse *refusal)
{
    // Tested first, so a parent gets this refusal whether or not the record exists.
    if (request.session->userType != kTeacherUser) {
        *refusal = SimResponse::refusal(QStringLiteral("只有教师可以编辑成长记录"));
        return std::nullopt;
    }
    const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
    const auto record = id ? server.data().record(kGrow, *id) : std::nullopt;
    const auto student =
        record ? server.data().record(QStringLiteral("students"), field(*record, "studentId")) : std::nullopt;
    // A summary entry is treated as not existing, so it cannot be forwarded, copied, marked or
    // deleted by its own id. It changes only through the record it belongs to. A record whose
    // pupil is gone is refused in the same way.
    if (!record || !student || field(*record, "type") == 1) {
        *refusal = SimResponse::refusal(QStringLiteral("成长记录不存在"), 404);
        return std::nullopt;
    }
    // Goes by the pupil's present class, not by who wrote the record: another teacher of the class
    // may edit it, while its author may not once the pupil is in a class the author does not
    // teach.
    if (!growWriteTeaches(server, *request.session, field(*student, "classesId"))) {
        *refusal = SimResponse::refusal(QStringLiteral("不是您班级的学生"));
        return std::nullopt;
    }
    return record;
}

// The students named by the comma-separated `ids`, each of a class the session's teacher teaches (and
// of `classId` when it is given); none when any is unknown or outside.
std::optional<QList<QJsonObject>> growWriteStudents(const SimServer &server, const SimSession &session,
                                                    const QString &ids, qint64 classId)
{
    QList<QJsonObject> students;
    // Stray commas are tolerated, so "5, 7," names pupils 5 and 7. An id given twice yields the
    // pupil twice, and the caller then writes two records.
    for (const QString &text : ids.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::optional<qint64> id = number(text.trimmed());
        const auto student = id ? server.data().record(QStringLiteral("students"), *id) : std::nullopt;
        // All or nothing: one bad id rejects the whole list before the caller has written
        // anything. A `classId` of 0 switches off the test for one class, and then any class the
        // teacher teaches will do.
        if (!student || (classId && field(*student, "classesId") != classId) ||
            !growWriteTeaches(server, session, field(*student, "classesId")))
            return std::nullopt;
        students << *student;
    }
    // A list that names nobody is a failure, not an empty success, so callers never write for zero
    // named pupils.
    if (students.isEmpty())
        return std::nullopt;
    return students;
}

// Names follow the order of the codes. A code without a label adds no name, so the result can be
// shorter than `codes` and positions need not match.
QJsonArray growWriteLabelNames(const SimServer &server, const QJsonArray &codes)
{
    QJsonArray names;
    for (const QJsonValue &code : codes)
        for (const QJsonObject &label : server.data().records(QStringLiteral("growLabels")))
            if (label.value(QStringLiteral("code")).toInteger() == code.toInteger())
                names.append(label.value(QStringLiteral("name")));
    return names;
}

// A class post of the session's teacher with `text`.
void growWriteClassPost(SimServer &server, const SimSession &session, qint64 classId, const QString &text,
                        qint64 pictures)
{
    const auto teacher = server.data().record(QStringLiteral("teachers"), session.userId);
    const auto schoolClass = server.data().record(QStringLiteral("classes"), classId);
    // The author is recorded as user type 0, the teacher type, so this must be called only for a
    // teacher's session; both callers check that first.
    server.data().insert(
        QStringLiteral("weibo"),
        QJsonObject{{QStringLiteral("classesId"), classId},
                    {QStringLiteral("schoolId"), schoolClass ? field(*schoolClass, "schoolId") : 0},
                    {QStringLiteral("createUserId"), session.userId},
                    {QStringLiteral("createUserType"), 0},
                    {QStringLiteral("createUserName"), teacher ? teacher->value(QStringLiteral("name")) : ""},
                    {QStringLiteral("description"), text.left(300)},
                    {QStringLiteral("pic"), pictures},
                    {QStringLiteral("createTime"), double(server.nowMSecs())}});
}

// Makes all its checks before the first insert, so a refused request leaves neither records nor a
// class post behind.
SimResponse growWritePublish(SimServer &server, const SimRequest &request)
{
    const SimSession &session = *request.session;
    if (session.userType != kTeacherUser)
        return SimResponse::refusal(QStringLiteral("只有教师可以添加成长记录"));
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    const std::optional<qint64> time = number(request.value(QStringLiteral("time")));
    const QString description = request.value(QStringLiteral("description"));
    if (!classId || !time || description.isEmpty())
        return SimResponse::badRequest(QStringLiteral("classesId, time and description are required"));
    // The class itself is checked even when pupils are named, because the class post and the
    // school are taken from it.
    if (!growWriteTeaches(server, session, *classId))
        return SimResponse::refusal(QStringLiteral("不是您的班级"));
    const bool hasIds = request.has(QStringLiteral("studentIds"));
    // The names serve only as this consistency check; the records are written from the ids alone.
    if (hasIds != request.has(QStringLiteral("studentNames")))
        return SimResponse::badRequest(QStringLiteral("studentIds and studentNames go together"));
    QList<QJsonObject> students;
    if (hasIds) {
        // A "studentIds" that is present but empty ends in the refusal below. It does not fall
        // through to the whole class, which would write records for pupils nobody chose.
        const auto named =
            growWriteStudents(server, session, request.value(QStringLiteral("studentIds")), *classId);
        if (!named)
            return SimResponse::refusal(QStringLiteral("不是您班级的学生"));
        students = *named;
    } else {
        // Here the class may turn out to have no pupils; the request still succeeds, with an empty
        // "ids".
        students = server.data().recordsWhere(QStringLiteral("students"), QStringLiteral("classesId"),
                                              QJsonValue(double(*classId)));
    }
    qint64 pictures = 0;
    // Only the number of usable pictures is counted and stored. The picture route later draws one
    // for each index below that number.
    for (const SimPart &part : request.parts)
        if (part.isFile() && part.name == QLatin1String("image") && !part.data.isEmpty())
            ++pictures;
    // Parts that are not numbers are skipped, as in the label filter of growRecords(), so the two
    // read a label list alike.
    QJsonArray codes;
    for (const QString &code :
         request.value(QStringLiteral("label")).split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const auto value = number(code.trimmed()))
            codes.append(double(*value));
    const auto schoolClass = server.data().record(QStringLiteral("classes"), *classId);
    QJsonArray ids;
    // Each pupil gets a separate record with the same contents, so marking or deleting one later
    // does not touch the others. The ids the store assigned are collected in the order of the
    // pupils.
    for (const QJsonObject &student : students)
        ids.append(
            server.data()
                .insert(kGrow,
                        QJsonObject{
                            {QStringLiteral("studentId"), student.value(QStringLiteral("id"))},
                            {QStringLiteral("schoolId"), schoolClass ? field(*schoolClass, "schoolId") : 0},
                            {QStringLiteral("type"), 0},
                            {QStringLiteral("title"), request.value(QStringLiteral("title"))},
                            {QStringLiteral("description"), description},
                            {QStringLiteral("time"), double(*time)},
                            {QStringLiteral("createTime"), double(server.nowMSecs())},
                            {QStringLiteral("createUserId"), session.userId},
                            {QStringLiteral("pic"), pictures},
                            {QStringLiteral("summary"), false},
                            {QStringLiteral("labelCodes"), codes},
                            {QStringLiteral("labelNames"), growWriteLabelNames(server, codes)}})
                .value(QStringLiteral("id")));
    // One post for the class, outside the loop, however many pupils got a record.
    if (request.value(QStringLiteral("weibo")) == QLatin1String("1"))
        growWriteClassPost(server, session, *classId, description, pictures);
    return growWriteDone({{QStringLiteral("ids"), ids}});
}

// Two permissions are needed: the teacher must teach the pupil of the record and also the class
// that receives the post, which may be a different one.
SimResponse growWriteForward(SimServer &server, const SimRequest &request)
{
    SimResponse refusal = SimResponse::notFound();
    const auto record = growWriteRecord(server, request, &refusal);
    if (!record)
        return refusal;
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    if (!classId)
        return SimResponse::badRequest(QStringLiteral("classesId is required"));
    if (!growWriteTeaches(server, *request.session, *classId))
        return SimResponse::refusal(QStringLiteral("不是您的班级"));
    // The post gets a picture count of 0 even when the record has pictures.
    growWriteClassPost(server, *request.session, *classId,
                       record->value(QStringLiteral("description")).toString(), 0);
    return growWriteDone();
}

SimResponse growWriteCopy(SimServer &server, const SimRequest &request)
{
    SimResponse refusal = SimResponse::notFound();
    const auto record = growWriteRecord(server, request, &refusal);
    if (!record)
        return refusal;
    // The 0 lifts the limit to one class, so a record can be copied to pupils in several of the
    // teacher's classes at once.
    const auto students =
        growWriteStudents(server, *request.session, request.value(QStringLiteral("studentId")), 0);
    if (!students)
        return SimResponse::refusal(QStringLiteral("不是您班级的学生"));
    for (const QJsonObject &student : *students) {
        // Starts from the whole record, so the text, "time", labels and picture count carry over,
        // and any field added to records later will be copied as well.
        QJsonObject copy = *record;
        // The original's id must not travel along; the insert below gives each copy its own.
        copy.remove(QStringLiteral("id"));
        copy.insert(QStringLiteral("studentId"), student.value(QStringLiteral("id")));
        // The summary entry stays with the original, which its "growId" names. A copy that kept
        // the mark would claim a summary it does not have.
        copy.insert(QStringLiteral("summary"), false);
        copy.insert(QStringLiteral("createTime"), double(server.nowMSecs()));
        server.data().insert(kGrow, copy);
    }
    return growWriteDone();
}

// Finds entries by "growId", a field that growWriteSummary() sets on summary entries and ordinary
// records do not get. With no match it does nothing, so it can be called for a record that was
// never marked.
void growWriteRemoveEntries(SimServer &server, qint64 growId)
{
    for (const QJsonObject &entry :
         server.data().recordsWhere(kGrow, QStringLiteral("growId"), QJsonValue(double(growId))))
        server.data().remove(kGrow, field(entry, "id"));
}

SimResponse growWriteSummary(SimServer &server, const SimRequest &request)
{
    SimResponse refusal = SimResponse::notFound();
    auto record = growWriteRecord(server, request, &refusal);
    if (!record)
        return refusal;
    const QString title = request.value(QStringLiteral("title"));
    const QString summary = request.value(QStringLiteral("summary"));
    // Only the exact texts "0" and "1" are accepted. This and the title check come before any
    // change, so a bad request leaves the earlier summary in place.
    if (summary != QLatin1String("0") && summary != QLatin1String("1"))
        return SimResponse::badRequest(QStringLiteral("summary is 0 or 1"));
    const bool marks = summary == QLatin1String("1");
    if (marks && title.isEmpty())
        return SimResponse::badRequest(QStringLiteral("a summary needs a title"));
    const qint64 id = field(*record, "id");
    // The old entry goes first in both cases. Marking record 7 with title A and then with title B
    // therefore leaves one entry with "growId" 7 and title B, not two.
    growWriteRemoveEntries(server, id);
    record->insert(QStringLiteral("summary"), marks);
    record->insert(QStringLiteral("title"), marks ? title : QString());
    // The record is updated under its old id, because `record` is the stored object with two
    // fields replaced.
    server.data().update(kGrow, *record);
    // The entry takes pupil, school and time from the record, so it appears in the same child's
    // list next to it. "type" 1 is what keeps it off the share page and out of growWriteRecord().
    if (marks)
        server.data().insert(kGrow, QJsonObject{{QStringLiteral("growId"), id},
                                                {QStringLiteral("studentId"), record->value("studentId")},
                                                {QStringLiteral("schoolId"), record->value("schoolId")},
                                                {QStringLiteral("type"), 1},
                                                {QStringLiteral("time"), record->value("time")},
                                                {QStringLiteral("title"), title},
                                                {QStringLiteral("description"), title},
                                                {QStringLiteral("pic"), 0},
                                                {QStringLiteral("summary"), true}});
    return growWriteDone();
}

SimResponse growWriteDelete(SimServer &server, const SimRequest &request)
{
    SimResponse refusal = SimResponse::notFound();
    const auto record = growWriteRecord(server, request, &refusal);
    if (!record)
        return refusal;
    // Without this step the entry would stay in the child's list, since growRecords() does not
    // look at whether the record behind a "growId" still exists.
    growWriteRemoveEntries(server, field(*record, "id"));
    server.data().remove(kGrow, field(*record, "id"));
    return growWriteDone();
}
} // namespace

void registerGrowRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/value/list"),
                    [&server](const SimRequest &request) {
                        QJsonArray values;
                        const QString keyword = request.value(QStringLiteral("keyword"));
                        // Only these two keywords lead to a collection. Any other leaves the name
                        // empty, and the answer is then an empty array, not an error.
                        const QString collection = keyword == QLatin1String("grow,label")
                                                       ? QStringLiteral("growLabels")
                                                   : keyword == QLatin1String("resource_attachment,tag")
                                                       ? QStringLiteral("resourceTags")
                                                       : QString();
                        if (!collection.isEmpty())
                            for (const QJsonObject &label : server.data().records(collection))
                                values.append(QJsonObject{{QStringLiteral("name"), label.value("name")},
                                                          {QStringLiteral("code"), label.value("code")}});
                        return SimResponse::json(values);
                    });

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/student/:id"),
                    [&server](const SimRequest &request) {
                        // A starting value only: visibleStudent() overwrites it whenever it
                        // returns no pupil.
                        SimResponse refusal = SimResponse::notFound();
                        const auto student =
                            visibleStudent(server, request, request.arg(QStringLiteral("id")), &refusal);
                        return student ? SimResponse::json(studentRecord(server, *student)) : refusal;
                    });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/grow/summary"),
        [&server](const SimRequest &request) {
            SimResponse refusal = SimResponse::notFound();
            const auto student =
                visibleStudent(server, request, request.value(QStringLiteral("studentId")), &refusal);
            if (!student)
                return refusal;
            // Checked after the pupil, so someone who may not see the child gets that refusal even
            // when the paging is wrong too.
            const std::optional<SimPaging> paging =
                SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows));
            if (!paging)
                return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
            const qint64 schoolId = schoolOf(server, *student);
            // Filtering and sorting come before paging, so pages count only the records that
            // match. The school is worked out once above and serves as the default for every
            // entry.
            const QList<QJsonObject> records = growRecords(server, request, field(*student, "id"));
            QJsonArray entries;
            for (const QJsonObject &record : paging->of(records))
                entries.append(growEntry(record, schoolId));
            return SimResponse::json(entries);
        });

    server.addRoute(
        QStringLiteral("GET"),
        kSchoolRoot + QStringLiteral("file/:schoolId/student/:studentId/grow/:id/:picture"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const auto record = id ? server.data().record(kGrow, *id) : std::nullopt;
            QString picture = request.arg(QStringLiteral("picture"));
            // Remembered before the name is cut, because the two forms have endings of different
            // length.
            const bool large = picture.endsWith(QLatin1String("@l.jpg"));
            // "@l.jpg" also ends with ".jpg", so this one test admits both forms. The record must
            // belong to the pupil in the path; a segment that is not a number becomes -1 and does
            // not match.
            if (!record || !picture.endsWith(QLatin1String(".jpg")) ||
                field(*record, "studentId") != number(request.arg(QStringLiteral("studentId"))).value_or(-1))
                return SimResponse::notFound();
            const auto student =
                server.data().record(QStringLiteral("students"), field(*record, "studentId"));
            // The school in the path is compared with that of the pupil's present class, not with
            // the "schoolId" stored on the record.
            if (!student || schoolOf(server, *student) != number(request.arg("schoolId")).value_or(-1))
                return SimResponse::notFound();
            picture.chop(large ? 6 : 4);
            const std::optional<qint64> index = number(picture);
            // With "pic" at 3, indexes 0 to 2 exist. Summary entries are stored with 0 and so have
            // no pictures.
            if (!index || *index < 0 || *index >= field(*record, "pic"))
                return SimResponse::notFound();
            // The number passed on is derived from record and index: record 12 with index 3 gives
            // 123. It does not change between requests.
            return SimResponse::bytes(
                "image/jpeg",
                SimPictures::photoJpeg(record->value(QStringLiteral("description")).toString().left(6),
                                       *id * 10 + *index));
        },
        SimAccess::File);

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("module/grow/grow_share.jsp"),
        [&server](const SimRequest &request) { return sharePage(server, request); }, SimAccess::File);

    // Each write handler does its own permission checks; the registration adds none, so a new
    // write route needs them in its handler.
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/grow"),
                    [&server](const SimRequest &request) { return growWritePublish(server, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/grow/:id/weibo"),
                    [&server](const SimRequest &request) { return growWriteForward(server, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/grow/:id/student"),
                    [&server](const SimRequest &request) { return growWriteCopy(server, request); });
    server.addRoute(QStringLiteral("PUT"), kSchoolRoot + QStringLiteral("rest/grow/:id/summary"),
                    [&server](const SimRequest &request) { return growWriteSummary(server, request); });
    server.addRoute(QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/grow/:id"),
                    [&server](const SimRequest &request) { return growWriteDelete(server, request); });
}

} // namespace sim
