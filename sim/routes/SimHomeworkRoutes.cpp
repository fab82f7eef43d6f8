// Publishing homework and activities, and handing in a child's work. Both posts are multipart as the
// app's upload sends them, and are read strictly: the text fields, one empty file part "typeControl",
// and under "image" either one empty part (no picture) or one JPEG part "0.png" of type image/jpeg.
//   POST rest/homework (classesId, description, type 0 homework or 1 activity, courseId for homework
//        only, a course of the class): a teacher of the class only
//   POST rest/homeworkUpload (classesId, description, studentId, homeworkId): the session parent's own
//        child in that class only; completes the homework for that child (a second submission
//        replaces the first)
// Pictures: "file/<schoolId>/homework/<yyyyMM>/<id>@l.jpg" (the month of the record's "createTime" in
// local time) and "file/<schoolId>/homework/<homeworkId>/upload/<studentId>@l.jpg", also without
// "@l": the uploaded bytes unchanged, or a drawn picture for a seeded record with "pic".
#include "routes/SimHomeworkRoutes.h"

#include <memory>

#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QJsonArray>

#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kImagePart = QStringLiteral("image");
const QString kTypeControlPart = QStringLiteral("typeControl");

// Uploaded pictures: "<homeworkId>" for a homework's, "<homeworkId>/<studentId>" for a submission's.
using PictureStore = QHash<QString, QByteArray>;

std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

qint64 field(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

bool isJpeg(const QByteArray &data)
{
    return data.startsWith("\xff\xd8") && !QImage::fromData(data, "JPEG").isNull();
}

// Reads the parts of a post: text fields only of `fields`, the one empty "typeControl" part and the
// "image" part(s). The picture, if one was sent, goes to `picture`. The reason when the body is not
// what the app's upload sends.
std::optional<QString> readParts(const SimRequest &request, const QStringList &fields, QByteArray *picture)
{
    if (request.parts.isEmpty())
        return QStringLiteral("a multipart body is required");
    int typeControls = 0;
    int emptyImages = 0;
    int pictures = 0;
    for (const SimPart &part : request.parts) {
        if (!part.isFile()) {
            if (!fields.contains(part.name))
                return QStringLiteral("unexpected field %1").arg(part.name);
            continue;
        }
        if (part.name == kTypeControlPart) {
            if (!part.data.isEmpty())
                return QStringLiteral("the typeControl part must be empty");
            ++typeControls;
        } else if (part.name == kImagePart && part.data.isEmpty()) {
            ++emptyImages;
        } else if (part.name == kImagePart) {
            if (part.fileName != QStringLiteral("%1.png").arg(pictures))
                return QStringLiteral("picture %1 must be named %1.png").arg(pictures);
            if (part.contentType != QLatin1String("image/jpeg") || !isJpeg(part.data))
                return QStringLiteral("a picture must be a JPEG sent as image/jpeg");
            *picture = part.data;
            ++pictures;
        } else {
            return QStringLiteral("unexpected file part %1").arg(part.name);
        }
    }
    if (typeControls != 1)
        return QStringLiteral("one empty typeControl part is required");
    if (pictures > 1)
        return QStringLiteral("at most one picture");
    if (pictures + emptyImages != 1)
        return QStringLiteral("the image part is required: one picture, or one empty part without");
    return std::nullopt;
}

std::optional<QJsonObject> sessionTeacher(const SimServer &server, const SimSession &session)
{
    if (session.userType != kTeacherUser)
        return std::nullopt;
    return server.data().record(QStringLiteral("teachers"), session.userId);
}

bool teachesClass(const QJsonObject &teacher, qint64 classId)
{
    for (const QJsonValue &id : teacher.value(QStringLiteral("classIds")).toArray())
        if (id.toInteger() == classId)
            return true;
    return false;
}

// The school of a homework record: its own "schoolId", else its class's.
qint64 schoolOf(const SimServer &server, const QJsonObject &homework)
{
    if (homework.contains(QStringLiteral("schoolId")))
        return field(homework, "schoolId");
    const std::optional<QJsonObject> schoolClass =
        server.data().record(QStringLiteral("classes"), field(homework, "classesId"));
    return schoolClass ? field(*schoolClass, "schoolId") : 0;
}

SimResponse accepted(const QString &message, const QJsonValue &id)
{
    return SimResponse::json(QJsonObject{
        {QStringLiteral("success"), true}, {QStringLiteral("message"), message}, {QStringLiteral("id"), id}});
}

SimResponse publish(SimServer &server, PictureStore &pictures, const SimRequest &request)
{
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    if (!classId)
        return SimResponse::badRequest(QStringLiteral("classesId is required"));
    const std::optional<QJsonObject> teacher = sessionTeacher(server, *request.session);
    if (!teacher || !teachesClass(*teacher, *classId))
        return SimResponse::refusal(QStringLiteral("只有本班老师可以发布作业"));
    QByteArray picture;
    if (const std::optional<QString> malformed =
            readParts(request, {"classesId", "description", "type", "courseId"}, &picture))
        return SimResponse::badRequest(*malformed);
    const QString type = request.value(QStringLiteral("type"));
    if (type != QLatin1String("0") && type != QLatin1String("1"))
        return SimResponse::badRequest(QStringLiteral("type must be 0 or 1"));
    const QString description = request.value(QStringLiteral("description"));
    if (description.isEmpty())
        return SimResponse::badRequest(QStringLiteral("description is required"));

    QJsonObject record{
        {QStringLiteral("classesId"), *classId},
        {QStringLiteral("schoolId"), teacher->value(QStringLiteral("schoolId"))},
        {QStringLiteral("type"), type.toInt()},
        {QStringLiteral("description"), description},
        {QStringLiteral("pic"), picture.isEmpty() ? 0 : 1},
        {QStringLiteral("createUserId"), teacher->value(QStringLiteral("id"))},
        {QStringLiteral("createUserName"), teacher->value(QStringLiteral("name"))},
        {QStringLiteral("createTime"), double(server.nowMSecs())},
    };
    const bool homework = type == QLatin1String("0");
    if (homework != request.has(QStringLiteral("courseId")))
        return SimResponse::badRequest(QStringLiteral("homework names its course; an activity has none"));
    if (homework) {
        const std::optional<qint64> courseId = number(request.value(QStringLiteral("courseId")));
        bool ofClass = false;
        for (const QJsonObject &link : server.data().recordsWhere(
                 QStringLiteral("classesTeachers"), QStringLiteral("classesId"), double(*classId)))
            ofClass = ofClass || (courseId && field(link, "courseId") == *courseId);
        const std::optional<QJsonObject> course =
            courseId ? server.data().record(QStringLiteral("courses"), *courseId) : std::nullopt;
        if (!ofClass || !course)
            return SimResponse::badRequest(QStringLiteral("courseId must be a course of the class"));
        record.insert(QStringLiteral("courseId"), *courseId);
        record.insert(QStringLiteral("courseName"), course->value(QStringLiteral("name")));
    }
    const QJsonObject stored = server.data().insert(kHomeworkCollection, record);
    if (!picture.isEmpty())
        pictures.insert(QString::number(field(stored, "id")), picture);
    return accepted(QStringLiteral("发布成功"), stored.value(QStringLiteral("id")));
}

SimResponse submit(SimServer &server, PictureStore &pictures, const SimRequest &request)
{
    const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
    const std::optional<qint64> studentId = number(request.value(QStringLiteral("studentId")));
    const std::optional<qint64> homeworkId = number(request.value(QStringLiteral("homeworkId")));
    if (!classId || !studentId || !homeworkId)
        return SimResponse::badRequest(QStringLiteral("classesId, studentId and homeworkId are required"));
    const SimSession &session = *request.session;
    const std::optional<QJsonObject> parent =
        session.userType == kParentUser ? server.data().record(QStringLiteral("parents"), session.userId)
                                        : std::nullopt;
    const std::optional<QJsonObject> student = server.data().record(QStringLiteral("students"), *studentId);
    bool ownChild = false;
    if (parent && student && field(*student, "classesId") == *classId)
        for (const QJsonValue &child : parent->value(QStringLiteral("studentIds")).toArray())
            ownChild = ownChild || child.toInteger() == *studentId;
    if (!ownChild)
        return SimResponse::refusal(QStringLiteral("只能为自己的孩子提交作业"));
    const std::optional<QJsonObject> homework = server.data().record(kHomeworkCollection, *homeworkId);
    if (!homework || field(*homework, "classesId") != *classId)
        return SimResponse::refusal(QStringLiteral("该作业不存在"), 404);
    QByteArray picture;
    if (const std::optional<QString> malformed =
            readParts(request, {"classesId", "description", "studentId", "homeworkId"}, &picture))
        return SimResponse::badRequest(*malformed);
    const QString description = request.value(QStringLiteral("description"));
    if (description.isEmpty())
        return SimResponse::badRequest(QStringLiteral("description is required"));

    QJsonObject record{
        {QStringLiteral("homeworkId"), *homeworkId},
        {QStringLiteral("studentId"), *studentId},
        {QStringLiteral("studentName"), student->value(QStringLiteral("name"))},
        {QStringLiteral("parentsId"), session.userId},
        {QStringLiteral("classesId"), *classId},
        {QStringLiteral("schoolId"), schoolOf(server, *homework)},
        {QStringLiteral("description"), description},
        {QStringLiteral("pic"), picture.isEmpty() ? 0 : 1},
        {QStringLiteral("createTime"), double(server.nowMSecs())},
    };
    if (const std::optional<QJsonObject> earlier = homeworkUpload(server.data(), *homeworkId, *studentId))
        server.data().remove(kHomeworkUploadCollection, field(*earlier, "id"));
    const QJsonObject stored = server.data().insert(kHomeworkUploadCollection, record);
    const QString key = QStringLiteral("%1/%2").arg(*homeworkId).arg(*studentId);
    if (picture.isEmpty())
        pictures.remove(key);
    else
        pictures.insert(key, picture);
    return accepted(QStringLiteral("上传成功"), stored.value(QStringLiteral("id")));
}

// "<n>@l.jpg" or "<n>.jpg": n.
std::optional<qint64> pictureNumber(QString name)
{
    if (name.endsWith(QLatin1String("@l.jpg")))
        name.chop(int(qstrlen("@l.jpg")));
    else if (name.endsWith(QLatin1String(".jpg")))
        name.chop(int(qstrlen(".jpg")));
    else
        return std::nullopt;
    return number(name);
}

SimResponse picture(const QByteArray &uploaded, const QString &caption, qint64 seed)
{
    return SimResponse::bytes("image/jpeg",
                              uploaded.isEmpty() ? SimPictures::photoJpeg(caption, seed) : uploaded);
}
} // namespace

std::optional<QJsonObject> homeworkUpload(const SimData &data, qint64 homeworkId, qint64 studentId)
{
    for (const QJsonObject &upload :
         data.recordsWhere(kHomeworkUploadCollection, QStringLiteral("homeworkId"), double(homeworkId)))
        if (field(upload, "studentId") == studentId)
            return upload;
    return std::nullopt;
}

void registerHomeworkRoutes(SimServer &server)
{
    auto pictures = std::make_shared<PictureStore>();

    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/homework"),
        [&server, pictures](const SimRequest &request) { return publish(server, *pictures, request); });
    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/homeworkUpload"),
        [&server, pictures](const SimRequest &request) { return submit(server, *pictures, request); });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("file/:schoolId/homework/:month/:name"),
        [&server, pictures](const SimRequest &request) {
            const std::optional<qint64> id = pictureNumber(request.arg(QStringLiteral("name")));
            const std::optional<QJsonObject> homework =
                id ? server.data().record(kHomeworkCollection, *id) : std::nullopt;
            if (!homework || field(*homework, "pic") == 0 ||
                schoolOf(server, *homework) != number(request.arg(QStringLiteral("schoolId"))).value_or(-1) ||
                QDateTime::fromMSecsSinceEpoch(field(*homework, "createTime"))
                        .toString(QStringLiteral("yyyyMM")) != request.arg(QStringLiteral("month")))
                return SimResponse::notFound();
            return picture(pictures->value(QString::number(*id)),
                           homework->value(QStringLiteral("description")).toString().left(6), *id);
        },
        SimAccess::File);

    server.addRoute(
        QStringLiteral("GET"),
        kSchoolRoot + QStringLiteral("file/:schoolId/homework/:homeworkId/upload/:name"),
        [&server, pictures](const SimRequest &request) {
            const std::optional<qint64> homeworkId = number(request.arg(QStringLiteral("homeworkId")));
            const std::optional<qint64> studentId = pictureNumber(request.arg(QStringLiteral("name")));
            const std::optional<QJsonObject> upload =
                homeworkId && studentId ? homeworkUpload(server.data(), *homeworkId, *studentId)
                                        : std::nullopt;
            if (!upload || field(*upload, "pic") == 0 ||
                field(*upload, "schoolId") != number(request.arg(QStringLiteral("schoolId"))).value_or(-1))
                return SimResponse::notFound();
            return picture(pictures->value(QStringLiteral("%1/%2").arg(*homeworkId).arg(*studentId)),
                           upload->value(QStringLiteral("studentName")).toString(), *homeworkId + *studentId);
        },
        SimAccess::File);
}

} // namespace sim
