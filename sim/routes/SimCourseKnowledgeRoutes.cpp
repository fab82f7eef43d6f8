// The knowledge points of a course in a class ("courseKnowledge"): "id", "schoolId", "classesId",
// "courseId", "name", "description", "createTime", "createUserId" and "pic" (0 or 1).
//   GET    rest/courseKnowledge (classesId, courseId, page, rows): the class's points of that course,
//          newest first; a teacher of the class or a parent with a child in it
//   POST   rest/courseKnowledge/v2 multipart (name, description, classesId, courseId; "image" one empty
//          part or one picture): a teacher of the class only
//   GET    rest/courseKnowledge/<id>  the record, or null when it is not there
//   DELETE rest/courseKnowledge/<id>  a teacher of the point's class removes it; anybody else is refused
// Pictures: "file/<schoolId>/course/<courseId>/knowledge/<id>.jpg", also "<id>@l.jpg": the uploaded
// bytes, or a drawn picture for a seeded point with "pic".
#include <algorithm>
#include <memory>

#include <QHash>
#include <QJsonArray>

#include "SimPaging.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimHomeworkRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Points live in the server's data, while uploaded picture bytes live in a map in memory that the
// publishing, deleting and picture routes share. A point's "pic" flag says whether it has a
// picture at all, and the map only decides whether uploaded bytes or a drawn one are sent.
// Publishing stores the record first, because the new id is the key for the bytes, and deleting
// clears both places. Reading or deleting by id goes through one lookup that hides other schools'
// points, while the picture route checks the path against the record instead.
const QString kKnowledge = QStringLiteral("courseKnowledge");

// Text that is not a whole number gives nullopt, never 0, so a missing parameter cannot pass for
// id 0.
std::optional<qint64> knowledgeNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

qint64 knowledgeField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// A point of another school is treated exactly like a missing one: GET then answers null and
// DELETE answers 404, so neither reveals that the id exists elsewhere.
std::optional<QJsonObject> knowledgeOf(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = knowledgeNumber(request.arg(QStringLiteral("id")));
    const std::optional<QJsonObject> record = id ? server.data().record(kKnowledge, *id) : std::nullopt;
    if (!record || knowledgeField(*record, "schoolId") != request.session->schoolId)
        return std::nullopt;
    return record;
}

SimResponse listKnowledge(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> classId = knowledgeNumber(request.value(QStringLiteral("classesId")));
    const std::optional<qint64> courseId = knowledgeNumber(request.value(QStringLiteral("courseId")));
    // Parameters are checked before membership, so a malformed request gets a bad request answer
    // even from somebody outside the class.
    if (!classId || !courseId)
        return SimResponse::badRequest(QStringLiteral("classesId and courseId are required"));
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(1000).withDefaults(0, 10));
    if (!paging)
        return SimResponse::badRequest(QStringLiteral("page and rows must be positive"));
    if (!sessionBelongsToClass(server, *request.session, *classId))
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的知识点"));
    QList<QJsonObject> records;
    // The store filters by one field only, so the course is matched here.
    for (const QJsonObject &point :
         server.data().recordsWhere(kKnowledge, QStringLiteral("classesId"), double(*classId)))
        if (knowledgeField(point, "courseId") == *courseId)
            records << point;
    // Points of equal time keep the store's order, and sorting has to come before the page is cut.
    std::stable_sort(records.begin(), records.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return knowledgeField(a, "createTime") > knowledgeField(b, "createTime");
    });
    QJsonArray answer;
    for (const QJsonObject &point : paging->of(records))
        answer.append(point);
    return SimResponse::json(answer);
}

// Checks run from cheap to costly, and nothing is stored until all have passed: ids, then the
// right to teach the class, then the upload's parts, then the texts. A refused request thus leaves
// neither a record nor picture bytes.
SimResponse publishKnowledge(SimServer &server, QHash<qint64, QByteArray> &pictures,
                             const SimRequest &request)
{
    const std::optional<qint64> classId = knowledgeNumber(request.value(QStringLiteral("classesId")));
    const std::optional<qint64> courseId = knowledgeNumber(request.value(QStringLiteral("courseId")));
    if (!classId || !courseId)
        return SimResponse::badRequest(QStringLiteral("classesId and courseId are required"));
    if (!sessionTeachesClass(server, *request.session, *classId))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以发布知识点"));
    QByteArray picture;
    // A returned text describes what is malformed and becomes the answer. The picture stays empty
    // when the image part is empty, which is how a point without a picture is published.
    if (const std::optional<QString> malformed =
            readUploadParts(request, {"name", "description", "classesId", "courseId"}, &picture))
        return SimResponse::badRequest(*malformed);
    const QString name = request.value(QStringLiteral("name"));
    const QString description = request.value(QStringLiteral("description"));
    if (name.isEmpty() || description.isEmpty())
        return SimResponse::badRequest(QStringLiteral("name and description are required"));
    // School, author and time come from the session and the server's clock, not from the form, so
    // a client cannot set them. The stored copy is kept because it carries the id.
    const QJsonObject stored = server.data().insert(
        kKnowledge, QJsonObject{{QStringLiteral("schoolId"), request.session->schoolId},
                                {QStringLiteral("classesId"), *classId},
                                {QStringLiteral("courseId"), *courseId},
                                {QStringLiteral("name"), name},
                                {QStringLiteral("description"), description},
                                {QStringLiteral("pic"), picture.isEmpty() ? 0 : 1},
                                {QStringLiteral("createUserId"), request.session->userId},
                                {QStringLiteral("createTime"), double(server.nowMSecs())}});
    // Without an upload nothing goes into the map, and "pic" is 0, so the picture route answers
    // not found.
    if (!picture.isEmpty())
        pictures.insert(knowledgeField(stored, "id"), picture);
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                         {QStringLiteral("message"), QStringLiteral("发布成功")},
                                         {QStringLiteral("id"), stored.value(QStringLiteral("id"))}});
}

// "<id>.jpg" or "<id>@l.jpg": id.
std::optional<qint64> knowledgePictureId(QString name)
{
    for (const QLatin1String suffix : {QLatin1String("@l.jpg"), QLatin1String(".jpg")})
        if (name.endsWith(suffix)) {
            name.chop(suffix.size());
            return knowledgeNumber(name);
        }
    return std::nullopt;
}
} // namespace

void registerCourseKnowledgeRoutes(SimServer &server)
{
    // The map is held by the closures that capture the pointer, so it lives on after this function
    // returns and as long as one of those routes does. It is not part of the server's data.
    auto pictures = std::make_shared<QHash<qint64, QByteArray>>();
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/courseKnowledge"),
                    [&server](const SimRequest &request) { return listKnowledge(server, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/courseKnowledge/v2"),
                    [&server, pictures](const SimRequest &request) {
                        return publishKnowledge(server, *pictures, request);
                    });

    const QString item = kSchoolRoot + QStringLiteral("rest/courseKnowledge/:id");
    server.addRoute(QStringLiteral("GET"), item, [&server](const SimRequest &request) {
        const std::optional<QJsonObject> record = knowledgeOf(server, request);
        // A missing point is answered with the JSON literal null, not with an error.
        return record ? SimResponse::json(*record) : SimResponse::bytes("application/json", "null");
    });
    server.addRoute(QStringLiteral("DELETE"), item, [&server, pictures](const SimRequest &request) {
        const std::optional<QJsonObject> record = knowledgeOf(server, request);
        if (!record)
            return SimResponse::refusal(QStringLiteral("数据不存在或已被删除"), 404);
        // The class comes from the stored point, so the caller cannot name a class of their own to
        // gain the right to delete.
        if (!sessionTeachesClass(server, *request.session, knowledgeField(*record, "classesId")))
            return SimResponse::refusal(QStringLiteral("只有本班老师可以删除"));
        const qint64 id = knowledgeField(*record, "id");
        server.data().remove(kKnowledge, id);
        // Dropping the bytes with the record keeps the map from holding pictures no route can
        // reach any more.
        pictures->remove(id);
        return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
    });

    server.addRoute(
        QStringLiteral("GET"),
        kSchoolRoot + QStringLiteral("file/:schoolId/course/:courseId/knowledge/:name"),
        [&server, pictures](const SimRequest &request) {
            const std::optional<qint64> id = knowledgePictureId(request.arg(QStringLiteral("name")));
            const std::optional<QJsonObject> record =
                id ? server.data().record(kKnowledge, *id) : std::nullopt;
            // School and course in the path must both match the record. An unreadable number is an
            // empty optional, which equals no value, so it also ends in not found.
            if (!record || knowledgeField(*record, "pic") == 0 ||
                knowledgeNumber(request.arg(QStringLiteral("schoolId"))) !=
                    knowledgeField(*record, "schoolId") ||
                knowledgeNumber(request.arg(QStringLiteral("courseId"))) !=
                    knowledgeField(*record, "courseId"))
                return SimResponse::notFound();
            // QHash::value gives an empty array for an id without uploaded bytes. With "pic" set,
            // that leads to a picture drawn from the point's name.
            const QByteArray uploaded = pictures->value(*id);
            return SimResponse::bytes("image/jpeg",
                                      uploaded.isEmpty()
                                          ? SimPictures::photoJpeg(record->value("name").toString(), *id)
                                          : uploaded);
        },
        SimAccess::File);
}

} // namespace sim
