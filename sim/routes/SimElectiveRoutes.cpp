// Elective courses of a school ("electives" with a capacity "num") and the pupils' choices of them
// ("electiveChoices": "electiveId", "studentId", "score", null until marked).
//   GET  rest/elective (studentId, page, rows): the electives of the pupil's school, each with
//        "choosedCount" and "choosed" (the pupil has chosen it); for the pupil's own parent
//   GET  rest/elective/teacher (teacherId, page, rows): the electives the session's teacher gives
//   GET  rest/elective/student/choosed (studentId, page, rows): the pupil's chosen electives
//        ("electiveName", "teacherName", "electiveDate", "score"); studentId 0 (nobody) answers an
//        empty list, any other pupil only to the pupil's own parent
//   POST rest/elective/student (studentId, "electiveId" repeated): replaces the pupil's whole set
//        (none clears it); a newly chosen course that is full refuses the whole request
//   GET  rest/elective/student (electiveId, page, rows): the pupils who chose an elective of the
//        session's school ("schoolId", "studentId", "studentName", "classesId", "classesName")
// An elective record: "id", "schoolId", "name", "date", "num", "teacherId", "teacherName",
// "description", "createTime". Records without "num" are no course on offer and are not listed.
#include <QJsonArray>
#include <QSet>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kElectives = QStringLiteral("electives");
const QString kElectiveChoices = QStringLiteral("electiveChoices");
// Upper bound for "rows", repeated as text in badElectiveQuery.
constexpr int kElectiveMaxRows = 1000;

// Gives nothing for an empty, malformed or oversized number, which keeps a missing "studentId"
// apart from the 0 that chosenElectives accepts.
std::optional<qint64> electiveNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Reads 0 for a field that is absent or not a whole number. A lookup with such an id then searches
// for record 0.
qint64 electiveField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

struct ElectivePage
{
    int page = 0;
    int rows = 0;
};

// Sets no default for the page, unlike the paging of the bureau lists; the refusal names both
// values as required.
std::optional<ElectivePage> electivePage(const SimRequest &request)
{
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kElectiveMaxRows));
    if (!paging)
        return std::nullopt;
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    return ElectivePage{int(paging->page()), int(paging->rows())};
}

// Skips page * rows entries and takes up to "rows" more: page 1 with rows 20 over 30 entries gives
// entries 20 to 29. A page past the end is an empty array. Callers filter first, so skipped
// records use up no places.
QJsonArray pageOf(const QList<QJsonObject> &entries, const ElectivePage &page)
{
    QJsonArray answer;
    for (qsizetype i = qsizetype(page.page) * page.rows; i < entries.size() && answer.size() < page.rows; ++i)
        answer.append(entries.at(i));
    return answer;
}

SimResponse badElectiveQuery(const char *what)
{
    return SimResponse::badRequest(
        QStringLiteral("%1, page and rows (1 to 1000) are required").arg(QString::fromLatin1(what)));
}

// A pupil record names only its class, so the school is found through the class. Nothing comes
// back when the class is missing; callers replace that with -1, which is meant to match no school.
std::optional<qint64> schoolOfStudent(const SimServer &server, const QJsonObject &student)
{
    const auto theClass =
        server.data().record(QStringLiteral("classes"), electiveField(student, "classesId"));
    return theClass ? std::optional<qint64>(electiveField(*theClass, "schoolId")) : std::nullopt;
}

// The pupil `studentId` when the session is one of the pupil's parents.
std::optional<QJsonObject> ownChild(const SimServer &server, const SimSession &session, qint64 studentId)
{
    // Teachers are turned away before the lookup, since a teacher's id could equal that of some
    // parent.
    if (session.userType == kTeacherUser)
        return std::nullopt;
    const auto parent = server.data().record(QStringLiteral("parents"), session.userId);
    // The ids in "studentIds" are JSON numbers, so the wanted id is wrapped as one for the
    // comparison. An unknown parent, a pupil of somebody else and a pupil without a record all end
    // as nothing, and callers give one refusal for them.
    if (!parent ||
        !parent->value(QStringLiteral("studentIds")).toArray().contains(QJsonValue(double(studentId))))
        return std::nullopt;
    return server.data().record(QStringLiteral("students"), studentId);
}

// Only a numeric "num" counts as an offer; null or a missing field does not. A "num" of 0 is still
// listed, but chooseElectives finds it full for every new pupil, as 0 choices already reach 0
// places.
bool isOffered(const QJsonObject &elective)
{
    return elective.value(QStringLiteral("num")).isDouble();
}

// Reads the link between pupils and courses from either side: by "studentId" for a pupil's
// choices, by "electiveId" for a course's pupils. The list is returned by value, which
// chooseElectives needs when it removes records while walking over it.
QList<QJsonObject> choicesOf(const SimServer &server, const char *field, qint64 id)
{
    return server.data().recordsWhere(kElectiveChoices, QString::fromLatin1(field), double(id));
}

// Counts the choices anew on each call and adds the number to a copy. Nothing is stored in the
// elective, so the count cannot drift from the choices.
QJsonObject electiveEntry(const SimServer &server, const QJsonObject &elective)
{
    QJsonObject entry = elective;
    entry.insert(QStringLiteral("choosedCount"),
                 qint64(choicesOf(server, "electiveId", electiveField(elective, "id")).size()));
    return entry;
}

// Checks the query, then the parent's right to the pupil, and only then reads courses. The entries
// keep the order in which the data returns them.
SimResponse pupilElectives(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> studentId = electiveNumber(request.value(QStringLiteral("studentId")));
    const std::optional<ElectivePage> page = electivePage(request);
    if (!studentId || !page)
        return badElectiveQuery("studentId");
    const std::optional<QJsonObject> student = ownChild(server, *request.session, *studentId);
    if (!student)
        return SimResponse::refusal(QStringLiteral("只能查看自己孩子的选课"));
    // Collected once, so that marking each course below is a set lookup and not another search
    // through the choices.
    QSet<qint64> chosen;
    for (const QJsonObject &choice : choicesOf(server, "studentId", *studentId))
        chosen.insert(electiveField(choice, "electiveId"));
    QList<QJsonObject> entries;
    // A pupil without a known class gets -1 here and so an empty list instead of a refusal.
    const QJsonValue school(double(schoolOfStudent(server, *student).value_or(-1)));
    for (const QJsonObject &elective :
         server.data().recordsWhere(kElectives, QStringLiteral("schoolId"), school)) {
        if (!isOffered(elective))
            continue;
        QJsonObject entry = electiveEntry(server, elective);
        entry.insert(QStringLiteral("choosed"), chosen.contains(electiveField(elective, "id")));
        entries << entry;
    }
    return SimResponse::json(pageOf(entries, *page));
}

SimResponse teacherElectives(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> teacherId = electiveNumber(request.value(QStringLiteral("teacherId")));
    const std::optional<ElectivePage> page = electivePage(request);
    if (!teacherId || !page)
        return badElectiveQuery("teacherId");
    // Both parts are needed: a parent's id may equal the teacher's id asked for, and the type
    // rules that out.
    if (request.session->userType != kTeacherUser || *teacherId != request.session->userId)
        return SimResponse::refusal(QStringLiteral("只能查看自己任教的选修课"));
    QList<QJsonObject> entries;
    for (const QJsonObject &elective :
         server.data().recordsWhere(kElectives, QStringLiteral("teacherId"), double(*teacherId)))
        if (isOffered(elective))
            entries << electiveEntry(server, elective);
    return SimResponse::json(pageOf(entries, *page));
}

// Joins each choice with its course. "id" in the answer is that of the choice, "electiveId" that
// of the course. A course that has lost its "num" still appears here, as isOffered is not asked.
SimResponse chosenElectives(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> studentId = electiveNumber(request.value(QStringLiteral("studentId")));
    const std::optional<ElectivePage> page = electivePage(request);
    if (!studentId || !page)
        return badElectiveQuery("studentId");
    // Has to stand before ownChild, which would refuse pupil 0. The paging was already checked, so
    // even this request needs a valid page and rows.
    if (*studentId == 0)
        return SimResponse::json(QJsonArray());
    if (!ownChild(server, *request.session, *studentId))
        return SimResponse::refusal(QStringLiteral("只能查看自己孩子的选课"));
    QList<QJsonObject> entries;
    for (const QJsonObject &choice : choicesOf(server, "studentId", *studentId)) {
        const auto elective = server.data().record(kElectives, electiveField(choice, "electiveId"));
        // A choice whose course no longer exists is left out, before paging, so it leaves no gap
        // on the page.
        if (!elective)
            continue;
        entries << QJsonObject{
            {QStringLiteral("id"), choice.value(QStringLiteral("id"))},
            {QStringLiteral("electiveId"), elective->value(QStringLiteral("id"))},
            {QStringLiteral("electiveName"), elective->value(QStringLiteral("name"))},
            {QStringLiteral("teacherName"), elective->value(QStringLiteral("teacherName"))},
            {QStringLiteral("electiveDate"), elective->value(QStringLiteral("date"))},
            {QStringLiteral("score"), choice.value(QStringLiteral("score"))},
        };
    }
    return SimResponse::json(pageOf(entries, *page));
}

// Works in two phases: the first loop checks every wanted course without writing, the later loops
// change the choices. A refusal therefore leaves the old set whole. With courses 1 and 2 held and
// 2 and 3 sent, 1 is removed, 2 stays as it is and 3 is added.
SimResponse chooseElectives(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> studentId = electiveNumber(request.value(QStringLiteral("studentId")));
    if (!studentId)
        return SimResponse::badRequest(QStringLiteral("studentId is required"));
    const std::optional<QJsonObject> student = ownChild(server, *request.session, *studentId);
    if (!student)
        return SimResponse::refusal(QStringLiteral("只能为自己的孩子选课"));
    const qint64 school = schoolOfStudent(server, *student).value_or(-1);
    // The courses held before the request; needed both for the capacity check and to find out
    // which choices are new.
    QSet<qint64> held;
    for (const QJsonObject &choice : choicesOf(server, "studentId", *studentId))
        held.insert(electiveField(choice, "electiveId"));
    QList<qint64> wanted;
    // Without any "electiveId" this loop does not run, "wanted" stays empty and the removal below
    // clears the whole set.
    for (const QString &text : request.values(QStringLiteral("electiveId"))) {
        const std::optional<qint64> id = electiveNumber(text);
        const auto elective = id ? server.data().record(kElectives, *id) : std::nullopt;
        // One unknown, unoffered or foreign course refuses the request. The comparison with the
        // pupil's school keeps a parent from choosing at another school.
        if (!elective || !isOffered(*elective) || electiveField(*elective, "schoolId") != school)
            return SimResponse::refusal(QStringLiteral("没有这门选修课"), 400);
        // A course sent twice is taken once; otherwise the insertion below would create two
        // choices for the same pupil.
        if (wanted.contains(*id))
            continue;
        const qint64 count = choicesOf(server, "electiveId", *id).size();
        // With 30 places and 30 choices a new pupil is refused, but one who already holds the
        // course keeps it, since that pupil is among the 30.
        if (!held.contains(*id) && count >= electiveField(*elective, "num"))
            return SimResponse::refusal(
                QStringLiteral("%1人数已满").arg(elective->value(QStringLiteral("name")).toString()));
        wanted << *id;
    }
    SimData &data = server.data();
    // Walks over a list fetched before the first removal, so taking records out does not disturb
    // the loop.
    for (const QJsonObject &choice : choicesOf(server, "studentId", *studentId))
        if (!wanted.contains(electiveField(choice, "electiveId")))
            data.remove(kElectiveChoices, electiveField(choice, "id"));
    // Choices already held are not written again, which keeps their id and any score they have.
    // New ones start with a null score, meaning not yet marked.
    for (const qint64 id : wanted)
        if (!held.contains(id))
            data.insert(kElectiveChoices, QJsonObject{{QStringLiteral("electiveId"), id},
                                                      {QStringLiteral("studentId"), *studentId},
                                                      {QStringLiteral("score"), QJsonValue::Null}});
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                         {QStringLiteral("message"), QStringLiteral("选课成功")}});
}

// The opposite view to chosenElectives: from one course to its pupils, each with the class.
SimResponse electivePupils(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> electiveId = electiveNumber(request.value(QStringLiteral("electiveId")));
    const std::optional<ElectivePage> page = electivePage(request);
    if (!electiveId || !page)
        return badElectiveQuery("electiveId");
    const auto elective = server.data().record(kElectives, *electiveId);
    // A missing course and one of another school get the same answer, so the reply does not reveal
    // which it was.
    if (!elective || electiveField(*elective, "schoolId") != request.session->schoolId)
        return SimResponse::refusal(QStringLiteral("没有这门选修课"));
    QList<QJsonObject> entries;
    for (const QJsonObject &choice : choicesOf(server, "electiveId", *electiveId)) {
        const auto student =
            server.data().record(QStringLiteral("students"), electiveField(choice, "studentId"));
        // Choices of pupils without a record are skipped. A missing class is no reason to skip:
        // the pupil stays in the list with an empty "classesName".
        if (!student)
            continue;
        const auto theClass =
            server.data().record(QStringLiteral("classes"), electiveField(*student, "classesId"));
        entries << QJsonObject{
            {QStringLiteral("id"), choice.value(QStringLiteral("id"))},
            {QStringLiteral("electiveId"), *electiveId},
            {QStringLiteral("schoolId"), electiveField(*elective, "schoolId")},
            {QStringLiteral("studentId"), student->value(QStringLiteral("id"))},
            {QStringLiteral("studentName"), student->value(QStringLiteral("name"))},
            {QStringLiteral("classesId"), student->value(QStringLiteral("classesId"))},
            {QStringLiteral("classesName"),
             theClass ? theClass->value(QStringLiteral("name")) : QJsonValue(QString())},
        };
    }
    return SimResponse::json(pageOf(entries, *page));
}
} // namespace

void registerElectiveRoutes(SimServer &server)
{
    // Takes a plain function pointer, so handlers cannot capture anything; the server is passed to
    // them as an argument instead.
    const auto route = [&server](const char *method, const char *path,
                                 SimResponse (*handler)(SimServer &, const SimRequest &)) {
        // No access level is given, so addRoute's default applies. The handlers dereference the
        // session unchecked, so that default has to guarantee one.
        server.addRoute(QString::fromLatin1(method), kSchoolRoot + QString::fromLatin1(path),
                        [&server, handler](const SimRequest &request) { return handler(server, request); });
    };
    // The reading handlers take a const server, and a pointer to such a function does not convert
    // to the handler type; the small lambdas bridge that.
    route("GET", "rest/elective", [](SimServer &s, const SimRequest &r) { return pupilElectives(s, r); });
    route("GET", "rest/elective/teacher",
          [](SimServer &s, const SimRequest &r) { return teacherElectives(s, r); });
    route("GET", "rest/elective/student/choosed",
          [](SimServer &s, const SimRequest &r) { return chosenElectives(s, r); });
    // Passed directly, because chooseElectives changes data and already has the exact signature.
    route("POST", "rest/elective/student", chooseElectives);
    route("GET", "rest/elective/student",
          [](SimServer &s, const SimRequest &r) { return electivePupils(s, r); });
}

} // namespace sim
