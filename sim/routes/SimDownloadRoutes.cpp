// What the downloads fetch: the files of the teaching resources, the cloud disks and the classroom
// videos of the courses.
//   GET file/<owner>/resource/<name> on both roots: the file of the resource whose attachment
//       "attachmentWebAddr" is "/<owner>/resource/<name>", as many bytes as its "attachmentSize"
//   GET rest/download on the school root (flag 0: the session school's disk; flag 1 with classesId: a
//       class's disk; page, rows): cloud file records {id, name, nameFile, size, createTime, teacherName}
//   GET file/download/<nameFile> on the school root: that cloud file, "size" bytes
//   GET rest/courseClassroom on the school root (classesId, courseId, page, rows): the classroom videos
//       of a course in a class {id, courseId, classesId, title, createTeacherName, createTime}
//   GET file/<schoolId>/course/<courseId>/classroom/<id>.mp4 and .jpg: the video (the seed's test
//       pattern) and its cover (drawn)
// The stand-in files are made from their name, so a download can be checked byte for byte; the file
// area serves parts of them to a resuming download (SimByteRanges). They are made as they are sent
// (SimStandInFile), so every listed size is served, gigabytes included.
#include <QFile>
#include <QJsonArray>

#include "SimPaging.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "SimStandInFile.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kCloudFiles = QStringLiteral("cloudFiles");
const QString kCourseClassrooms = QStringLiteral("courseClassrooms");
const QString kClassroomVideo = QStringLiteral(":/sim/media/classroom.mp4");
constexpr int kDownloadMaxRows = 1000;

qint64 downloadField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// One page of the records of `collection` for which `wanted` holds, in seed order.
template <typename Wanted>
SimResponse downloadList(const SimServer &server, const SimRequest &request, const QString &collection,
                         Wanted wanted)
{
    const std::optional<SimPaging> page =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kDownloadMaxRows));
    if (!page)
        return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
    QJsonArray entries;
    qsizetype skipped = 0;
    for (const QJsonObject &record : server.data().records(collection)) {
        if (!wanted(record) || skipped++ < page->first())
            continue;
        if (entries.size() == page->rows())
            break;
        entries.append(record);
    }
    return SimResponse::json(entries);
}

// Whether `classesId` names a class of the session's school.
bool downloadClassOfSession(const SimServer &server, const SimRequest &request, qint64 classesId)
{
    const auto classRecord = server.data().record(QStringLiteral("classes"), classesId);
    return classRecord && downloadField(*classRecord, "schoolId") == request.session->schoolId;
}

SimResponse cloudFileList(const SimServer &server, const SimRequest &request)
{
    const QString flag = request.value(QStringLiteral("flag"));
    if (flag == QLatin1String("0")) {
        return downloadList(server, request, kCloudFiles, [&](const QJsonObject &record) {
            return downloadField(record, "flag") == 0 &&
                   downloadField(record, "schoolId") == request.session->schoolId;
        });
    }
    if (flag != QLatin1String("1"))
        return SimResponse::badRequest(QStringLiteral("flag is 0 (school) or 1 (class)"));
    bool ok = false;
    const qint64 classesId = request.value(QStringLiteral("classesId")).toLongLong(&ok);
    if (!ok || !downloadClassOfSession(server, request, classesId))
        return SimResponse::refusal(QStringLiteral("不是本校的班级"));
    return downloadList(server, request, kCloudFiles, [&](const QJsonObject &record) {
        return downloadField(record, "flag") == 1 && downloadField(record, "classesId") == classesId;
    });
}

SimResponse classroomList(const SimServer &server, const SimRequest &request)
{
    bool classOk = false;
    bool courseOk = false;
    const qint64 classesId = request.value(QStringLiteral("classesId")).toLongLong(&classOk);
    const qint64 courseId = request.value(QStringLiteral("courseId")).toLongLong(&courseOk);
    if (!classOk || !courseOk)
        return SimResponse::badRequest(QStringLiteral("classesId and courseId are required"));
    if (!downloadClassOfSession(server, request, classesId))
        return SimResponse::refusal(QStringLiteral("不是本校的班级"));
    return downloadList(server, request, kCourseClassrooms, [&](const QJsonObject &record) {
        return downloadField(record, "classesId") == classesId &&
               downloadField(record, "courseId") == courseId;
    });
}

SimResponse standInFile(const QString &name, qint64 size)
{
    if (size < 0)
        return SimResponse::notFound();
    // Made as it is sent: a file listed at gigabytes is served without being held.
    return SimResponse::standIn("application/octet-stream", std::make_shared<SimStandInFile>(name, size));
}

void registerResourceFiles(SimServer &server, const QString &root)
{
    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/:owner/resource/:name"),
        [&server](const SimRequest &request) {
            const QString address =
                QStringLiteral("/%1/resource/%2")
                    .arg(request.arg(QStringLiteral("owner")), request.arg(QStringLiteral("name")));
            for (const QJsonObject &record : server.data().records(QStringLiteral("resourceAttachments"))) {
                const QJsonObject attachment = record.value(QStringLiteral("attachment")).toObject();
                if (attachment.value(QStringLiteral("attachmentWebAddr")).toString() == address)
                    return standInFile(address,
                                       attachment.value(QStringLiteral("attachmentSize")).toInteger());
            }
            return SimResponse::notFound();
        },
        SimAccess::File);
}
} // namespace

void registerDownloadRoutes(SimServer &server)
{
    registerResourceFiles(server, kSchoolRoot);
    registerResourceFiles(server, kEducationRoot);

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/download"),
                    [&server](const SimRequest &request) { return cloudFileList(server, request); });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("file/download/:nameFile"),
        [&server](const SimRequest &request) {
            const QString nameFile = request.arg(QStringLiteral("nameFile"));
            const QList<QJsonObject> found =
                server.data().recordsWhere(kCloudFiles, QStringLiteral("nameFile"), nameFile);
            if (found.isEmpty())
                return SimResponse::notFound();
            return standInFile(nameFile, downloadField(found.first(), "size"));
        },
        SimAccess::File);

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/courseClassroom"),
                    [&server](const SimRequest &request) { return classroomList(server, request); });

    const auto classroom = [&server](const SimRequest &request) -> std::optional<QJsonObject> {
        bool ok = false;
        const qint64 id = request.arg(QStringLiteral("id")).toLongLong(&ok);
        const auto record = ok ? server.data().record(kCourseClassrooms, id) : std::nullopt;
        if (!record ||
            QString::number(downloadField(*record, "courseId")) != request.arg(QStringLiteral("courseId")) ||
            QString::number(downloadField(*record, "schoolId")) != request.arg(QStringLiteral("schoolId")))
            return std::nullopt;
        return record;
    };
    server.addRoute(
        QStringLiteral("GET"),
        kSchoolRoot + QStringLiteral("file/:schoolId/course/:courseId/classroom/:id.mp4"),
        [classroom](const SimRequest &request) {
            QFile video(kClassroomVideo);
            if (!classroom(request) || !video.open(QIODevice::ReadOnly))
                return SimResponse::notFound();
            return SimResponse::bytes("video/mp4", video.readAll());
        },
        SimAccess::File);
    server.addRoute(
        QStringLiteral("GET"),
        kSchoolRoot + QStringLiteral("file/:schoolId/course/:courseId/classroom/:id.jpg"),
        [classroom](const SimRequest &request) {
            const std::optional<QJsonObject> record = classroom(request);
            if (!record)
                return SimResponse::notFound();
            return SimResponse::bytes(
                "image/jpeg",
                SimPictures::photoJpeg(record->value(QStringLiteral("title")).toString().left(8),
                                       downloadField(*record, "id")));
        },
        SimAccess::File);
}

} // namespace sim
