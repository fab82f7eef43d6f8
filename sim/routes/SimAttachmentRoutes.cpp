// Uploads of teaching resources, in two steps.
//   POST rest/attachment (multipart, one file part "content"): keeps the file as a new attachment
//       ("attachments": its name, size, suffix, content type, web address and the MD5 of its bytes;
//       the bytes themselves are not kept) and answers {"data": [the attachment record with
//       "attachmentId"]}. No "content" file part: 400.
//   POST rest/resourceAttachment/school (attachmentId): a school administrator makes the attachment a
//       resource of the session school.
//   POST rest/resourceAttachment/classes (attachmentId, courseId, classesId, open): a teacher of the
//       class makes it a resource of that class course.
//   Either answers {"success": true}; another user, a class outside the session school or an unknown
//   attachmentId gets a 403 refusal. The new resource joins the "resourceAttachments" lists.
#include "routes/SimAttachmentRoutes.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>

#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// One record per upload. addResource later looks the record up here by its id.
const QString kAttachments = QStringLiteral("attachments");
// One record per publication, holding a copy of the attachment's details, so a single attachment
// can lead to several resources.
const QString kAttachmentResources = QStringLiteral("resourceAttachments");
// Compared with SimSession::userType, so it has to stay equal to the type under which teacher
// sessions are opened.
constexpr int kAttachmentTeacherUser = 0;
// Compared with the "type" field of a teacher record, which is a different numbering from the
// session's user type.
constexpr int kAttachmentAdministratorType = 6;

// A missing or non-numeric field reads as 0, so 0 cannot be told apart from "not there".
qint64 attachmentField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// The resource list's content type of a file part: its MIME type's major part for pictures, videos
// and audio, else a type of the file's suffix.
QString attachmentContentType(const QString &mimeType, const QString &suffix)
{
    // "image/png" gives "image", and lower-casing lets "Video/MP4" give "video". The MIME type
    // goes first, so the suffix decides nothing for these three kinds.
    const QString major = mimeType.section(QLatin1Char('/'), 0, 0).toLower();
    if (major == QLatin1String("image") || major == QLatin1String("video") || major == QLatin1String("audio"))
        return major;
    const QString lower = suffix.toLower();
    // Matching the start of the suffix covers the newer formats too: "DOCX" is lowered to "docx"
    // and answers "doc", and "xlsx" answers "xls".
    for (const char *document : {"doc", "xls", "ppt", "pdf"})
        if (lower.startsWith(QLatin1String(document)))
            return QString::fromLatin1(document);
    // These two must match in full, and both are reported as "zip". Other suffixes, and a file
    // without one, fall through to "file".
    if (lower == QLatin1String("zip") || lower == QLatin1String("rar"))
        return QStringLiteral("zip");
    return QStringLiteral("file");
}

// Renames "id" to "attachmentId" and leaves out "md5" and "uploaderId". The upload answer and the
// copy inside a resource both come from here, so a new internal field of the record has to be
// removed here to stay out of them.
QJsonObject attachmentAnswer(const QJsonObject &record)
{
    QJsonObject answer = record;
    answer.remove(QStringLiteral("id"));
    answer.remove(QStringLiteral("md5"));
    answer.remove(QStringLiteral("uploaderId"));
    answer.insert(QStringLiteral("attachmentId"), record.value(QStringLiteral("id")));
    return answer;
}

SimResponse addAttachment(SimServer &server, const SimRequest &request)
{
    // The pointer refers into request.parts, which lives as long as the handler runs. The loop
    // does not stop at the first match, so of several "content" file parts the last one is kept.
    const SimPart *content = nullptr;
    for (const SimPart &part : request.parts)
        if (part.isFile() && part.name == QLatin1String("content"))
            content = &part;
    if (!content)
        return SimResponse::badRequest(QStringLiteral("a file part \"content\" is required"));
    // Takes what follows the last dot, so "plan.tar.gz" gives "gz". Just the name is examined; no
    // file is opened.
    const QString suffix = QFileInfo(content->fileName).suffix();
    // The id is needed before the insert because the web address contains it. For school 3, id 17
    // and "plan.pdf" the address is "/3/attachment/17.pdf". The suffix comes from the user's file
    // name and is filled in last, so a percent mark in it is not taken for a placeholder.
    const qint64 id = server.data().nextId(kAttachments);
    const QJsonObject record = server.data().insert(
        kAttachments,
        QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("attachmentName"), content->fileName},
            {QStringLiteral("attachmentSize"), qint64(content->data.size())},
            {QStringLiteral("attachmentSuffix"), suffix},
            {QStringLiteral("attachmentContentType"), attachmentContentType(content->contentType, suffix)},
            {QStringLiteral("attachmentWebAddr"),
             QStringLiteral("/%1/attachment/%2.%3").arg(request.session->schoolId).arg(id).arg(suffix)},
            {QStringLiteral("md5"),
             QString::fromLatin1(QCryptographicHash::hash(content->data, QCryptographicHash::Md5).toHex())},
            {QStringLiteral("uploaderId"), request.session->userId},
            {QStringLiteral("createDate"), server.nowMSecs()}});
    // The record is wrapped in an array although one upload adds exactly one attachment.
    return SimResponse::json(QJsonObject{{QStringLiteral("data"), QJsonArray{attachmentAnswer(record)}}});
}

// Reads the teacher record anew for each request, so a session whose teacher record is gone, or
// now belongs to another school, no longer passes. The caller gets no value for a parent's
// session.
std::optional<QJsonObject> uploaderTeacher(const SimServer &server, const SimSession &session)
{
    if (session.userType != kAttachmentTeacherUser)
        return std::nullopt;
    const auto teacher = server.data().record(QStringLiteral("teachers"), session.userId);
    if (!teacher || attachmentField(*teacher, "schoolId") != session.schoolId)
        return std::nullopt;
    return teacher;
}

// Two places can say that a teacher has a class, the teacher's own "classIds" and the
// "classesTeachers" links, and either one is enough.
bool teachesAttachmentClass(const SimServer &server, const QJsonObject &teacher, qint64 classesId)
{
    for (const QJsonValue id : teacher.value(QStringLiteral("classIds")).toArray())
        if (id.toInteger() == classesId)
            return true;
    for (const QJsonObject &link : server.data().recordsWhere(QStringLiteral("classesTeachers"),
                                                              QStringLiteral("classesId"), double(classesId)))
        if (attachmentField(link, "teacherId") == attachmentField(teacher, "id"))
            return true;
    return false;
}

// Serves both resource routes; registerAttachmentRoutes passes in the scope. The checks differ per
// scope, while the record is built the same way up to the class fields.
SimResponse addResource(SimServer &server, const SimRequest &request, const QString &scope)
{
    const SimSession &session = *request.session;
    const auto attachment =
        server.data().record(kAttachments, request.value(QStringLiteral("attachmentId")).toLongLong());
    // has() is needed because a missing id reads as 0 in the lookup above. A missing id and an
    // unknown one get the same refusal.
    if (!request.has(QStringLiteral("attachmentId")) || !attachment)
        return SimResponse::refusal(QStringLiteral("附件不存在"));
    const std::optional<QJsonObject> teacher = uploaderTeacher(server, session);
    // Built before the permission checks but stored at the very end, so a refusal below simply
    // drops it. "md5" is copied beside "attachment" because attachmentAnswer removes it there, and
    // resourceCountWithMd5 searches for it at this level.
    QJsonObject resource{{QStringLiteral("scope"), scope},
                         {QStringLiteral("schoolId"), session.schoolId},
                         {QStringLiteral("grade"), 0},
                         {QStringLiteral("courseName"), QString()},
                         {QStringLiteral("tags"), 0},
                         {QStringLiteral("pushDate"), server.nowMSecs()},
                         {QStringLiteral("downloadCount"), 0},
                         {QStringLiteral("attachmentId"), attachment->value(QStringLiteral("id"))},
                         {QStringLiteral("md5"), attachment->value(QStringLiteral("md5"))},
                         {QStringLiteral("attachment"), attachmentAnswer(*attachment)}};
    if (teacher)
        resource.insert(QStringLiteral("from"), teacher->value(QStringLiteral("name")));
    if (scope == QLatin1String("school")) {
        // The test for a teacher comes first because the type is read through the optional, which
        // must not be empty. The same order protects the class check below.
        if (!teacher || attachmentField(*teacher, "type") != kAttachmentAdministratorType)
            return SimResponse::refusal(QStringLiteral("只有学校管理员可以上传学校资源"));
    } else {
        const qint64 classesId = request.value(QStringLiteral("classesId")).toLongLong();
        const auto classRecord = server.data().record(QStringLiteral("classes"), classesId);
        // The class must belong to the session's school as well as to the teacher, and a class id
        // that does not exist is refused in the same way.
        if (!teacher || !classRecord || attachmentField(*classRecord, "schoolId") != session.schoolId ||
            !teachesAttachmentClass(server, *teacher, classesId))
            return SimResponse::refusal(QStringLiteral("只有本班老师可以上传班级资源"));
        // Only class resources carry these three fields; a school resource is stored without them.
        // An absent "courseId" or "open" is stored as 0.
        resource.insert(QStringLiteral("classesId"), classesId);
        resource.insert(QStringLiteral("courseId"), request.value(QStringLiteral("courseId")).toLongLong());
        resource.insert(QStringLiteral("open"), request.value(QStringLiteral("open")).toInt());
    }
    server.data().insert(kAttachmentResources, resource);
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
}

// The comparison is exact, so the digest has to be in lower case, as toHex() wrote it in
// addAttachment.
int countWithMd5(const SimData &data, const QString &collection, const QString &md5)
{
    return int(data.recordsWhere(collection, QStringLiteral("md5"), md5).size());
}
} // namespace

// Uploading the same bytes twice adds two records, so this counts uploads and not distinct files.
int attachmentCountWithMd5(const SimData &data, const QString &md5)
{
    return countWithMd5(data, kAttachments, md5);
}

// Counts publications: one upload made a school resource and then a class resource gives 2 here
// and 1 in attachmentCountWithMd5.
int resourceCountWithMd5(const SimData &data, const QString &md5)
{
    return countWithMd5(data, kAttachmentResources, md5);
}

void registerAttachmentRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/attachment"),
                    [&server](const SimRequest &request) { return addAttachment(server, request); });
    // The scope is captured by value because the loop variable is gone before a request arrives.
    // The server is captured by reference and must outlive the routes.
    for (const QString &scope : {QStringLiteral("school"), QStringLiteral("classes")})
        server.addRoute(
            QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/resourceAttachment/") + scope,
            [&server, scope](const SimRequest &request) { return addResource(server, request, scope); });
}

} // namespace sim
