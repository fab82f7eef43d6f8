// Where a pupil belongs: the administrative regions on the bureau root ("rest/region": "level" 1
// provinces, 2 cities, 3 districts; the regions of a level whose codes share the first 2·(level−1)
// digits of "code", each with its "level"), and on the school root the schools under a region
// ("rest/school", narrowed by "years" (the school type) and "keyword" (part of the name); with
// "global" "true" the keyword is looked for in every school, whatever the region), the school types of
// the schools under a region ("rest/school/years": "years" and "yearsName") and the classes of a
// school ("rest/classes/list"). Each answers one page ("page" from 0, "rows"). All four are public, as
// the region tab is: a newcomer's registration picks a school and class before any session exists.
#include <algorithm>

#include <QJsonArray>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
constexpr int kMaxRows = 1000;

// 1 for a province (xx0000), 2 for a city (xxxx00), 3 for a district.
int levelOfCode(qint64 code)
{
    if (code % 10000 == 0)
        return 1;
    return code % 100 == 0 ? 2 : 3;
}

// The digits that regions of `level` share with `code`: none for level 1, the province's two for
// level 2, the city's four for level 3.
qint64 sharedPrefix(qint64 code, int level)
{
    qint64 divisor = 1000000;
    for (int i = 1; i < level; ++i)
        divisor /= 100;
    return code / divisor;
}

// "page" and "rows" of a list request, or none when they are not numbers in range.
std::optional<QPair<int, int>> pageOf(const SimRequest &request, int defaultRows)
{
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows).withDefaults(0, defaultRows));
    if (!paging)
        return std::nullopt;
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    return QPair<int, int>(int(paging->page()), int(paging->rows()));
}

QJsonArray onePage(const QList<QJsonObject> &records, QPair<int, int> page)
{
    QJsonArray entries;
    const qsizetype first = qsizetype(page.first) * page.second;
    for (qsizetype i = first; i < records.size() && entries.size() < page.second; ++i)
        entries.append(records.at(i));
    return entries;
}

QList<QJsonObject> byCode(QList<QJsonObject> records, const QString &field)
{
    std::stable_sort(records.begin(), records.end(), [&field](const QJsonObject &a, const QJsonObject &b) {
        return a.value(field).toInteger() < b.value(field).toInteger();
    });
    return records;
}

SimResponse regions(const SimServer &server, const SimRequest &request)
{
    bool levelOk = false;
    bool codeOk = false;
    const int level = request.value(QStringLiteral("level")).toInt(&levelOk);
    const qint64 code = request.value(QStringLiteral("code")).toLongLong(&codeOk);
    const std::optional<QPair<int, int>> page = pageOf(request, 100);
    if (!levelOk || level < 1 || level > 3 || !codeOk || code < 100000 || code > 999999 || !page)
        return SimResponse::badRequest(
            QStringLiteral("level 1 to 3, a six-digit code, page and rows are required"));
    QList<QJsonObject> listed;
    for (const QJsonObject &region : server.data().records(QStringLiteral("regions"))) {
        const qint64 regionCode = region.value(QStringLiteral("code")).toInteger();
        if (levelOfCode(regionCode) == level && sharedPrefix(regionCode, level) == sharedPrefix(code, level))
            listed.append(QJsonObject{{QStringLiteral("id"), region.value(QStringLiteral("id"))},
                                      {QStringLiteral("code"), regionCode},
                                      {QStringLiteral("name"), region.value(QStringLiteral("name"))},
                                      {QStringLiteral("level"), level}});
    }
    return SimResponse::json(onePage(byCode(listed, QStringLiteral("code")), *page));
}

// Whether a school of region `schoolRegion` lies under `region` (itself, or its city or province).
bool isUnder(qint64 schoolRegion, qint64 region)
{
    if (region <= 0)
        return false;
    const int level = levelOfCode(region);
    const qint64 divisor = level == 1 ? 10000 : level == 2 ? 100 : 1;
    return schoolRegion / divisor == region / divisor;
}

SimResponse schools(const SimServer &server, const SimRequest &request)
{
    const std::optional<QPair<int, int>> page = pageOf(request, 100);
    if (!page)
        return SimResponse::badRequest(QStringLiteral("page and rows out of range"));
    const qint64 region = request.value(QStringLiteral("region")).toLongLong();
    const bool global = request.value(QStringLiteral("global")) == QLatin1String("true");
    const QString keyword = request.value(QStringLiteral("keyword"));
    const bool byType = request.has(QStringLiteral("years"));
    const qint64 years = request.value(QStringLiteral("years")).toLongLong();
    QList<QJsonObject> listed;
    for (const QJsonObject &school : server.data().records(QStringLiteral("schools")))
        if ((global || isUnder(school.value(QStringLiteral("region")).toInteger(), region)) &&
            (!byType || school.value(QStringLiteral("years")).toInteger() == years) &&
            school.value(QStringLiteral("name")).toString().contains(keyword))
            listed.append(QJsonObject{{QStringLiteral("id"), school.value(QStringLiteral("id"))},
                                      {QStringLiteral("name"), school.value(QStringLiteral("name"))},
                                      {QStringLiteral("region"), school.value(QStringLiteral("region"))}});
    return SimResponse::json(onePage(byCode(listed, QStringLiteral("id")), *page));
}

SimResponse schoolTypes(const SimServer &server, const SimRequest &request)
{
    const std::optional<QPair<int, int>> page = pageOf(request, 100);
    if (!page)
        return SimResponse::badRequest(QStringLiteral("page and rows out of range"));
    const qint64 region = request.value(QStringLiteral("region")).toLongLong();
    QList<QJsonObject> listed;
    for (const QJsonObject &type : server.data().records(QStringLiteral("schoolTypes"))) {
        const qint64 years = type.value(QStringLiteral("years")).toInteger();
        const QList<QJsonObject> all = server.data().records(QStringLiteral("schools"));
        if (std::any_of(all.begin(), all.end(), [&](const QJsonObject &school) {
                return school.value(QStringLiteral("years")).toInteger() == years &&
                       isUnder(school.value(QStringLiteral("region")).toInteger(), region);
            }))
            listed.append(
                QJsonObject{{QStringLiteral("years"), years},
                            {QStringLiteral("yearsName"), type.value(QStringLiteral("yearsName"))}});
    }
    return SimResponse::json(onePage(listed, *page));
}

SimResponse classes(const SimServer &server, const SimRequest &request)
{
    const std::optional<QPair<int, int>> page = pageOf(request, 100);
    if (!page)
        return SimResponse::badRequest(QStringLiteral("page and rows out of range"));
    QList<QJsonObject> listed;
    for (const QJsonObject &schoolClass :
         server.data().recordsWhere(QStringLiteral("classes"), QStringLiteral("schoolId"),
                                    double(request.value(QStringLiteral("schoolId")).toLongLong())))
        listed.append(
            QJsonObject{{QStringLiteral("id"), schoolClass.value(QStringLiteral("id"))},
                        {QStringLiteral("name"), schoolClass.value(QStringLiteral("name"))},
                        {QStringLiteral("schoolId"), schoolClass.value(QStringLiteral("schoolId"))}});
    return SimResponse::json(onePage(byCode(listed, QStringLiteral("id")), *page));
}
} // namespace

void registerRegionRoutes(SimServer &server)
{
    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("rest/region"),
        [&server](const SimRequest &request) { return regions(server, request); }, SimAccess::Public);
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/school"),
        [&server](const SimRequest &request) { return schools(server, request); }, SimAccess::Public);
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/school/years"),
        [&server](const SimRequest &request) { return schoolTypes(server, request); }, SimAccess::Public);
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/classes/list"),
        [&server](const SimRequest &request) { return classes(server, request); }, SimAccess::Public);
}

} // namespace sim
