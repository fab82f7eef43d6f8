// The teaching resources ("resourceAttachments") of a school, of a school course, of a class course and
// of the bureau, and the school's courses.
//   GET rest/resourceAttachment on the school root (page, rows; type "school" | "course" with courseId |
//       "classes" with courseId and classesId): the session school's resources of that scope
//   GET rest/resourceAttachment on the bureau root (page, rows, educationId): the bureau's resources
//   Filters, each only when sent: grade (a school grade number), gradeName ("level,grade"),
//       courseName (the subject), tags (a tag code), contentType (a comma list of content types).
//   Each entry: resourceId, attachment {attachmentName, attachmentSize, attachmentSuffix,
//       attachmentContentType, attachmentWebAddr}, pushDate, from, downloadCount, grade, courseName,
//       tags, gradeName (bureau), and topStart / topEnd ("yyyy-MM-dd") for a pinned one: the seed keeps the
//       pin window in days from the server's today ("topStartDays", "topEndDays"), so a window never goes
//       stale.
//   GET rest/course (page, rows): the courses given in the session school's classes, {id, courseId, name}
//   PUT rest/resourceAttachment/download/<resourceId> (resourceId, the same id): counts one download of
//       the resource ({"success": true}, its "downloadCount" one higher); an unknown resource is refused
//       with 404, an id that differs from the path's with 400
#include <QDate>
#include <QJsonArray>
#include <QSet>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
const QString kResourceAttachments = QStringLiteral("resourceAttachments");
constexpr int kResourceMaxRows = 1000;

qint64 resourceField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

struct ResourcePage
{
    int page = 0;
    int rows = 0;
};

std::optional<ResourcePage> resourcePage(const SimRequest &request)
{
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kResourceMaxRows));
    if (!paging)
        return std::nullopt;
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    return ResourcePage{int(paging->page()), int(paging->rows())};
}

// Whether `record` passes every filter the request sends.
bool passesResourceFilters(const SimRequest &request, const QJsonObject &record)
{
    if (request.has(QStringLiteral("grade")) &&
        request.value(QStringLiteral("grade")).toLongLong() != resourceField(record, "grade"))
        return false;
    if (request.has(QStringLiteral("gradeName")) &&
        request.value(QStringLiteral("gradeName")) != record.value(QStringLiteral("gradeName")).toString())
        return false;
    if (request.has(QStringLiteral("courseName")) &&
        request.value(QStringLiteral("courseName")) != record.value(QStringLiteral("courseName")).toString())
        return false;
    if (request.has(QStringLiteral("tags")) &&
        request.value(QStringLiteral("tags")).toLongLong() != resourceField(record, "tags"))
        return false;
    if (request.has(QStringLiteral("contentType"))) {
        const QStringList types = request.value(QStringLiteral("contentType")).split(QLatin1Char(','));
        const QString type = record.value(QStringLiteral("attachment"))
                                 .toObject()
                                 .value(QStringLiteral("attachmentContentType"))
                                 .toString();
        if (!types.contains(QStringLiteral("all")) && !types.contains(type))
            return false;
    }
    return true;
}

QJsonObject resourceEntry(const SimServer &server, const QJsonObject &record)
{
    QJsonObject entry{
        {QStringLiteral("resourceId"), record.value(QStringLiteral("id"))},
        {QStringLiteral("attachment"), record.value(QStringLiteral("attachment"))},
        {QStringLiteral("pushDate"), record.value(QStringLiteral("pushDate"))},
        {QStringLiteral("from"), record.value(QStringLiteral("from"))},
        {QStringLiteral("downloadCount"), record.value(QStringLiteral("downloadCount"))},
        {QStringLiteral("grade"), record.value(QStringLiteral("grade"))},
        {QStringLiteral("courseName"), record.value(QStringLiteral("courseName"))},
        {QStringLiteral("tags"), record.value(QStringLiteral("tags"))},
    };
    if (record.contains(QStringLiteral("gradeName")))
        entry.insert(QStringLiteral("gradeName"), record.value(QStringLiteral("gradeName")));
    const QDate today = server.now().date();
    for (const auto &[days, key] : {std::pair{"topStartDays", "topStart"}, std::pair{"topEndDays", "topEnd"}})
        if (record.contains(QString::fromLatin1(days)))
            entry.insert(QString::fromLatin1(key),
                         today.addDays(resourceField(record, days)).toString(QStringLiteral("yyyy-MM-dd")));
    return entry;
}

// One page of the records for which `inScope` holds and that pass the filters, in seed order.
template <typename Scope>
SimResponse resourceList(const SimServer &server, const SimRequest &request, Scope inScope)
{
    const std::optional<ResourcePage> page = resourcePage(request);
    if (!page)
        return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
    QJsonArray entries;
    qsizetype skipped = 0;
    for (const QJsonObject &record : server.data().records(kResourceAttachments)) {
        if (!inScope(record) || !passesResourceFilters(request, record))
            continue;
        if (skipped++ < qsizetype(page->page) * page->rows)
            continue;
        if (entries.size() == page->rows)
            break;
        entries.append(resourceEntry(server, record));
    }
    return SimResponse::json(entries);
}

SimResponse schoolResources(const SimServer &server, const SimRequest &request)
{
    const QString type = request.value(QStringLiteral("type"));
    const qint64 schoolId = request.session->schoolId;
    const qint64 courseId = request.value(QStringLiteral("courseId")).toLongLong();
    const qint64 classesId = request.value(QStringLiteral("classesId")).toLongLong();
    if (type == QLatin1String("classes")) {
        const auto classRecord = server.data().record(QStringLiteral("classes"), classesId);
        if (!classRecord || resourceField(*classRecord, "schoolId") != schoolId)
            return SimResponse::refusal(QStringLiteral("不是本校的班级"));
    } else if (type != QLatin1String("school") && type != QLatin1String("course")) {
        return SimResponse::badRequest(QStringLiteral("type is school, course or classes"));
    }
    return resourceList(server, request, [&](const QJsonObject &record) {
        if (record.value(QStringLiteral("scope")).toString() != type ||
            resourceField(record, "schoolId") != schoolId)
            return false;
        if (type == QLatin1String("school"))
            return true;
        if (resourceField(record, "courseId") != courseId)
            return false;
        return type == QLatin1String("course") || resourceField(record, "classesId") == classesId;
    });
}

SimResponse schoolCourses(const SimServer &server, const SimRequest &request)
{
    const std::optional<ResourcePage> page = resourcePage(request);
    if (!page)
        return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
    QSet<qint64> given;
    for (const QJsonObject &link : server.data().records(QStringLiteral("classesTeachers"))) {
        const auto classRecord =
            server.data().record(QStringLiteral("classes"), resourceField(link, "classesId"));
        if (classRecord && resourceField(*classRecord, "schoolId") == request.session->schoolId)
            given.insert(resourceField(link, "courseId"));
    }
    QJsonArray entries;
    qsizetype skipped = 0;
    for (const QJsonObject &course : server.data().records(QStringLiteral("courses"))) {
        if (!given.contains(resourceField(course, "id")) || skipped++ < qsizetype(page->page) * page->rows)
            continue;
        if (entries.size() == page->rows)
            break;
        entries.append(QJsonObject{{QStringLiteral("id"), course.value(QStringLiteral("id"))},
                                   {QStringLiteral("courseId"), course.value(QStringLiteral("id"))},
                                   {QStringLiteral("name"), course.value(QStringLiteral("name"))}});
    }
    return SimResponse::json(entries);
}

SimResponse countResourceDownload(SimServer &server, const SimRequest &request)
{
    const QString pathId = request.arg(QStringLiteral("resourceId"));
    if (request.value(QStringLiteral("resourceId")) != pathId)
        return SimResponse::badRequest(QStringLiteral("resourceId must be the path's resource id"));
    bool ok = false;
    const qint64 id = pathId.toLongLong(&ok);
    std::optional<QJsonObject> record = ok ? server.data().record(kResourceAttachments, id) : std::nullopt;
    if (!record)
        return SimResponse::refusal(QStringLiteral("该资料不存在"), 404);
    record->insert(QStringLiteral("downloadCount"), resourceField(*record, "downloadCount") + 1);
    server.data().update(kResourceAttachments, *record);
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
}
} // namespace

void registerResourceRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/resourceAttachment"),
                    [&server](const SimRequest &request) { return schoolResources(server, request); });

    server.addRoute(QStringLiteral("GET"), kEducationRoot + QStringLiteral("rest/resourceAttachment"),
                    [&server](const SimRequest &request) {
                        const qint64 educationId = request.value(QStringLiteral("educationId")).toLongLong();
                        return resourceList(server, request, [educationId](const QJsonObject &record) {
                            return record.value(QStringLiteral("scope")).toString() ==
                                       QLatin1String("education") &&
                                   resourceField(record, "educationId") == educationId;
                        });
                    });

    server.addRoute(QStringLiteral("PUT"),
                    kSchoolRoot + QStringLiteral("rest/resourceAttachment/download/:resourceId"),
                    [&server](const SimRequest &request) { return countResourceDownload(server, request); });

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/course"),
                    [&server](const SimRequest &request) { return schoolCourses(server, request); });
}

} // namespace sim
