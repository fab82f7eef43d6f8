// A pupil's health records, the growth standard and the safety check-in lists, over the collections
// "health", "healthStandards" and "security". A parent reads and changes only their own children's
// records, a teacher those of the pupils of their classes; anyone else is refused with 403.
//   GET    rest/healthStandard   "gender", "page", "rows": the standard's rows of that gender by month
//   GET    rest/health           "studentId", "page", "rows": the pupil's records in stored order
//   POST   rest/health           "studentId", "height", "weight" (numbers in (0, 300]), "date"
//                                ("yyyy-MM-dd", not after the server's today); 400 otherwise
//   DELETE rest/health/<id>
//   GET    rest/security/classes "classesId", "page", "rows": the class's check-ins (teachers only)
//   GET    rest/security         "studentId", "page", "rows": one pupil's check-ins
#include <QJsonArray>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kHealth = QStringLiteral("health");
const QString kStandards = QStringLiteral("healthStandards");
const QString kSecurity = QStringLiteral("security");
constexpr int kTeacher = 0;
constexpr int kParent = 1;
constexpr int kMaxRows = 1000;

// Ids may be stored as text or as numbers, so "12" and 12 both give 12. Text that is not a whole
// number, a missing field or a fractional number gives 0, which the access checks below treat as
// no id.
qint64 idOf(const QJsonValue &value)
{
    return value.isString() ? value.toString().toLongLong() : value.toInteger();
}

// The class of a pupil: from the pupil's record, else from the pupil's check-ins.
qint64 classOf(const SimServer &server, qint64 studentId)
{
    // A pupil's record, once found, settles the answer: if its classesId is missing the result is
    // 0, and the check-ins are not consulted.
    if (const std::optional<QJsonObject> student =
            server.data().record(QStringLiteral("students"), studentId))
        return idOf(student->value(QStringLiteral("classesId")));
    // The id is compared as a double because JSON numbers are doubles; whole numbers up to 2^53
    // convert without loss.
    const QList<QJsonObject> checkIns =
        server.data().recordsWhere(kSecurity, QStringLiteral("studentId"), double(studentId));
    // The first check-in returned decides the class, even if later ones name another. With no
    // check-ins the result is 0, which teachesClass refuses.
    return checkIns.isEmpty() ? 0 : idOf(checkIns.first().value(QStringLiteral("classesId")));
}

// Looks the class up in the classIds list of the teacher's own record, read afresh on each call,
// so a changed list takes effect on the next request.
bool teachesClass(const SimServer &server, const SimSession &session, qint64 classId)
{
    // Class 0 has to be turned away before the loop: idOf also gives 0 for an unreadable entry in
    // classIds, which would otherwise match a pupil who has no known class.
    if (session.userType != kTeacher || classId == 0)
        return false;
    const std::optional<QJsonObject> teacher =
        server.data().record(QStringLiteral("teachers"), session.userId);
    if (!teacher)
        return false;
    for (const QJsonValue &id : teacher->value(QStringLiteral("classIds")).toArray())
        if (idOf(id) == classId)
            return true;
    return false;
}

// Decides access for one pupil, and despite its name also guards adding and deleting records.
// Parents are checked against their own studentIds; every other user type goes on to teachesClass,
// which accepts teachers alone.
bool mayReadPupil(const SimServer &server, const SimSession &session, qint64 studentId)
{
    // A missing or non-numeric studentId arrives here as 0 from toLongLong, so this also refuses
    // requests that name no pupil.
    if (studentId <= 0)
        return false;
    if (session.userType == kParent) {
        const std::optional<QJsonObject> parent =
            server.data().record(QStringLiteral("parents"), session.userId);
        if (!parent)
            return false;
        for (const QJsonValue &id : parent->value(QStringLiteral("studentIds")).toArray())
            if (idOf(id) == studentId)
                return true;
        // A parent's answer ends here and never falls through to the class check.
        return false;
    }
    return teachesClass(server, session, classOf(server, studentId));
}

// The page counts from 0, since pageOf multiplies it by rows to find the first record.
struct Paging
{
    int page = 0;
    int rows = 0;
};

// An empty result means page or rows was missing or out of range; the routes answer it with
// kPagingRefusal before they read any records.
std::optional<Paging> pagingOf(const SimRequest &request)
{
    const std::optional<SimPaging> parsed = SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows));
    if (!parsed)
        return std::nullopt;
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    return Paging{int(parsed->page()), int(parsed->rows())};
}

SimResponse pageOf(const QList<QJsonObject> &records, const Paging &paging)
{
    QJsonArray entries;
    // Widening page before the multiplication keeps a large page number from overflowing int where
    // qsizetype is 64 bits. Page 2 with 20 rows starts at index 40 and ends at 59; a start past
    // the last record skips the loop and gives an empty array.
    const qsizetype first = qsizetype(paging.page) * paging.rows;
    for (qsizetype i = first; i < records.size() && entries.size() < paging.rows; ++i)
        entries.append(records.at(i));
    return SimResponse::json(entries);
}

const QString kPagingRefusal = QStringLiteral("page and rows (1 to 1000) are required");
const QString kNotYours = QStringLiteral("没有权限查看该学生的数据");

// A height or weight as the form sent it: a number in (0, 300].
std::optional<double> measureOf(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !(value > 0) || value > 300)
        return std::nullopt;
    return value;
}

SimResponse addRecord(SimServer &server, const SimRequest &request)
{
    const qint64 studentId = request.value(QStringLiteral("studentId")).toLongLong();
    // Access is settled before the values are checked, so a user without rights to the pupil gets
    // the refusal whatever else the form holds.
    if (!mayReadPupil(server, *request.session, studentId))
        return SimResponse::refusal(kNotYours);
    const std::optional<double> height = measureOf(request.value(QStringLiteral("height")));
    const std::optional<double> weight = measureOf(request.value(QStringLiteral("weight")));
    if (!height || !weight)
        return SimResponse::refusal(QStringLiteral("身高和体重须为 0 到 300 之间的数字"), 400);
    const QString dateText = request.value(QStringLiteral("date"));
    const QDate date = QDate::fromString(dateText, QStringLiteral("yyyy-MM-dd"));
    // fromString gives an invalid date for text in another format or for a day that does not
    // exist, such as 2023-02-30, and both cases share the message for future dates. Today itself
    // is accepted, judged in the server's local time zone.
    if (!date.isValid() || date > server.now().toLocalTime().date())
        return SimResponse::refusal(QStringLiteral("不能选择今后的日期"), 400);
    // studentId is stored as a number, the same form in which the queries on this collection look
    // it up. The date is kept as the text that was sent, already known to parse.
    server.data().insert(kHealth, QJsonObject{{QStringLiteral("studentId"), double(studentId)},
                                              {QStringLiteral("date"), dateText},
                                              {QStringLiteral("height"), *height},
                                              {QStringLiteral("weight"), *weight}});
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
}
} // namespace

// The handlers keep a reference to server and run after this function has returned, so the server
// must outlive its routes. Handlers that return lists check paging first, then access, and only
// then read the records.
void registerHealthRoutes(SimServer &server)
{
    // The standard holds no pupil's data, so this handler makes no access check of its own.
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/healthStandard"),
        [&server](const SimRequest &request) {
            const std::optional<Paging> paging = pagingOf(request);
            if (!paging)
                return SimResponse::badRequest(kPagingRefusal);
            // A missing or non-numeric gender becomes 0 and selects the rows stored under 0.
            const int gender = request.value(QStringLiteral("gender")).toInt();
            QList<QJsonObject> rows =
                server.data().recordsWhere(kStandards, QStringLiteral("gender"), double(gender));
            // Sorting has to come before pageOf cuts out a page, or months would be in order only
            // within each page. The stable sort keeps rows of the same month in their stored
            // order, so successive pages neither repeat nor skip one.
            std::stable_sort(rows.begin(), rows.end(), [](const QJsonObject &a, const QJsonObject &b) {
                return a.value(QStringLiteral("month")).toInt() < b.value(QStringLiteral("month")).toInt();
            });
            return pageOf(rows, *paging);
        });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/health"),
        [&server](const SimRequest &request) {
            const std::optional<Paging> paging = pagingOf(request);
            if (!paging)
                return SimResponse::badRequest(kPagingRefusal);
            const qint64 studentId = request.value(QStringLiteral("studentId")).toLongLong();
            if (!mayReadPupil(server, *request.session, studentId))
                return SimResponse::refusal(kNotYours);
            return pageOf(server.data().recordsWhere(kHealth, QStringLiteral("studentId"), double(studentId)),
                          *paging);
        });

    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/health"),
                    [&server](const SimRequest &request) { return addRecord(server, request); });

    server.addRoute(
        QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/health/:id"),
        [&server](const SimRequest &request) {
            // The path names only the record, so it is loaded first to learn which pupil it
            // belongs to. Access is then judged by that stored studentId and not by anything the
            // client sends.
            const std::optional<QJsonObject> record =
                server.data().record(kHealth, request.arg(QStringLiteral("id")).toLongLong());
            // An id that is not a number is looked up as 0; any id without a record ends here with
            // 404, before the access check.
            if (!record)
                return SimResponse::refusal(QStringLiteral("记录不存在或已被删除"), 404);
            if (!mayReadPupil(server, *request.session, idOf(record->value(QStringLiteral("studentId")))))
                return SimResponse::refusal(kNotYours);
            server.data().remove(kHealth, idOf(record->value(QStringLiteral("id"))));
            return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
        });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/security/classes"),
        [&server](const SimRequest &request) {
            const std::optional<Paging> paging = pagingOf(request);
            if (!paging)
                return SimResponse::badRequest(kPagingRefusal);
            const qint64 classId = request.value(QStringLiteral("classesId")).toLongLong();
            // Parents are refused here whatever class they ask for, as is a missing classesId,
            // which reads as 0.
            if (!teachesClass(server, *request.session, classId))
                return SimResponse::refusal(QStringLiteral("没有权限查看该班级的数据"));
            return pageOf(server.data().recordsWhere(kSecurity, QStringLiteral("classesId"), double(classId)),
                          *paging);
        });

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/security"),
                    [&server](const SimRequest &request) {
                        const std::optional<Paging> paging = pagingOf(request);
                        if (!paging)
                            return SimResponse::badRequest(kPagingRefusal);
                        const qint64 studentId = request.value(QStringLiteral("studentId")).toLongLong();
                        if (!mayReadPupil(server, *request.session, studentId))
                            return SimResponse::refusal(kNotYours);
                        // Draws on the same collection as the class list but filters by pupil, so
                        // a parent sees no other child's check-ins.
                        return pageOf(server.data().recordsWhere(kSecurity, QStringLiteral("studentId"),
                                                                 double(studentId)),
                                      *paging);
                    });
}

} // namespace sim
