// A class's timetable: records of one picture each ("curriculums"), the newest first, and the
// pictures themselves.
//   GET  rest/curriculum (classesId, page, rows): the class's records, newest first; for a class of
//        the session (a teacher's own classes, a parent's children's classes)
//   POST rest/curriculum (multipart: classesId, description, type, defaultc, typeControl, picture
//        part "picture"): a new record, stamped with the server's time; for a teacher of the class
//   GET  file/<schoolId>/curriculum/<id>.jpg: the uploaded picture, else a drawn one
// A record: "id", "schoolId", "classesId", "description", "type", "defaultc", "createTime",
// "updateTime" (null until the record is changed).
#include <algorithm>

#include <QJsonArray>

#include "SimPaging.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kCurriculums = QStringLiteral("curriculums");
// Pictures live in a collection of their own, linked by "curriculumId", so listCurriculums can
// return its records whole without carrying image data.
const QString kCurriculumPictures = QStringLiteral("curriculumPictures");
constexpr int kCurriculumMaxRows = 1000;
// 2 MiB, 2097152 bytes; a picture of exactly this size is still accepted.
constexpr qint64 kCurriculumMaxPictureBytes = 2 * 1024 * 1024;

// Empty text, trailing letters and values beyond 64 bits all give nullopt, so callers can tell a
// missing id from a real 0.
std::optional<qint64> curriculumNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A missing or non-integer field reads as 0, so callers cannot tell it from a stored 0.
qint64 curriculumField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// The classes of the session: a teacher's own, a parent's children's.
QList<qint64> sessionClasses(const SimServer &server, const SimSession &session)
{
    // May hold a class twice, for instance when two children share it; the callers only ask
    // whether it contains an id. An empty list means access to no class.
    QList<qint64> classes;
    if (session.userType == kTeacherUser) {
        if (const auto teacher = server.data().record(QStringLiteral("teachers"), session.userId))
            for (const QJsonValue &id : teacher->value(QStringLiteral("classIds")).toArray())
                classes << id.toInteger();
    } else if (const auto parent = server.data().record(QStringLiteral("parents"), session.userId)) {
        // Parents hold no class ids themselves, so the path runs through each child's student
        // record; an id without a student record is skipped.
        for (const QJsonValue &id : parent->value(QStringLiteral("studentIds")).toArray())
            if (const auto student = server.data().record(QStringLiteral("students"), id.toInteger()))
                classes << curriculumField(*student, "classesId");
    }
    return classes;
}

// Malformed parameters are answered before the class check, so a request with both problems gets
// the bad request, not the refusal.
SimResponse listCurriculums(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> classId = curriculumNumber(request.value(QStringLiteral("classesId")));
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kCurriculumMaxRows));
    if (!classId || !paging)
        return SimResponse::badRequest(QStringLiteral("classesId, page and rows (1 to 1000) are required"));
    if (!sessionClasses(server, *request.session).contains(*classId))
        return SimResponse::refusal(QStringLiteral("不是您的班级"));
    QList<QJsonObject> records =
        server.data().recordsWhere(kCurriculums, QStringLiteral("classesId"), double(*classId));
    // Sorting has to come before paging, or each page would be ordered only within itself. Equal
    // times fall back to the higher id: (time 2000, id 4), (1000, 9), (2000, 7) come out as ids 7,
    // 4, 9.
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        const qint64 first = curriculumField(a, "createTime");
        const qint64 second = curriculumField(b, "createTime");
        return first != second ? first > second : curriculumField(a, "id") > curriculumField(b, "id");
    });
    QJsonArray entries;
    for (const QJsonObject &record : paging->of(records))
        entries.append(record);
    return SimResponse::json(entries);
}

// Checks everything before the first insert, so a rejected upload leaves no record behind.
SimResponse addCurriculum(SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> classId = curriculumNumber(request.value(QStringLiteral("classesId")));
    if (!classId)
        return SimResponse::badRequest(QStringLiteral("classesId is required"));
    // The user type is tested as well because sessionClasses also answers for parents, who may
    // read the timetable but not add to it.
    if (request.session->userType != kTeacherUser ||
        !sessionClasses(server, *request.session).contains(*classId))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以上传课程表"));
    // With several matching parts the last non-empty one wins; an empty part never replaces an
    // earlier picture.
    QByteArray jpeg;
    for (const SimPart &part : request.parts)
        if (part.isFile() && part.name == QLatin1String("picture") && !part.data.isEmpty())
            jpeg = part.data;
    // FF D8 are the bytes every JPEG starts with, so a PNG is turned down here; curriculumPicture
    // later serves the data as image/jpeg.
    if (jpeg.isEmpty() || jpeg.size() > kCurriculumMaxPictureBytes || !jpeg.startsWith("\xff\xd8"))
        return SimResponse::refusal(QStringLiteral("请选择一张课程表图片"), 400);
    SimData &data = server.data();
    // The id is read from the record insert returns, so this has to run before the picture is
    // stored. A "type" or "defaultc" that is absent or not a number becomes 0.
    const QJsonObject record = data.insert(
        kCurriculums,
        QJsonObject{{QStringLiteral("schoolId"), request.session->schoolId},
                    {QStringLiteral("classesId"), *classId},
                    {QStringLiteral("description"), request.value(QStringLiteral("description"))},
                    {QStringLiteral("type"), request.value(QStringLiteral("type")).toInt()},
                    {QStringLiteral("defaultc"), request.value(QStringLiteral("defaultc")).toInt()},
                    {QStringLiteral("createTime"), server.nowMSecs()},
                    {QStringLiteral("updateTime"), QJsonValue::Null}});
    // JSON strings cannot hold raw bytes, hence Base64, which turns 3 bytes into 4 characters: a
    // picture at the limit takes 2796204.
    data.insert(kCurriculumPictures,
                QJsonObject{{QStringLiteral("curriculumId"), record.value(QStringLiteral("id"))},
                            {QStringLiteral("jpeg"), QString::fromLatin1(jpeg.toBase64())}});
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                         {QStringLiteral("message"), QStringLiteral("上传成功")},
                                         {QStringLiteral("id"), record.value(QStringLiteral("id"))}});
}

// Decides by the address alone and never reads the session.
SimResponse curriculumPicture(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = curriculumNumber(request.arg(QStringLiteral("id")));
    const std::optional<QJsonObject> record = id ? server.data().record(kCurriculums, *id) : std::nullopt;
    // An unreadable school id becomes -1, which also differs from the 0 read for a record without
    // one. Past this check `id` is known to hold a value.
    if (!record || curriculumField(*record, "schoolId") !=
                       curriculumNumber(request.arg(QStringLiteral("schoolId"))).value_or(-1))
        return SimResponse::notFound();
    const QList<QJsonObject> uploaded =
        server.data().recordsWhere(kCurriculumPictures, QStringLiteral("curriculumId"), double(*id));
    // Records that did not come through addCurriculum may have no stored picture; those fall
    // through to the drawn one, labelled with the id.
    if (!uploaded.isEmpty())
        return SimResponse::bytes(
            "image/jpeg",
            QByteArray::fromBase64(uploaded.first().value(QStringLiteral("jpeg")).toString().toLatin1()));
    return SimResponse::bytes("image/jpeg",
                              SimPictures::photoJpeg(QStringLiteral("课程表 %1").arg(*id), *id));
}
} // namespace

// The handlers keep a reference to `server`, so it must outlive its routes. The two rest handlers
// dereference request.session unchecked and rely on being called with one.
void registerCurriculumRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/curriculum"),
                    [&server](const SimRequest &request) { return listCurriculums(server, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/curriculum"),
                    [&server](const SimRequest &request) { return addCurriculum(server, request); });
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("file/:schoolId/curriculum/:id.jpg"),
        [&server](const SimRequest &request) { return curriculumPicture(server, request); }, SimAccess::File);
}

} // namespace sim
