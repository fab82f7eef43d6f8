// The school's news: "rest/news/list" gives the latest news of the session's school, every kind
// mixed, newest first; "rest/news" gives one kind ("type" 0 overview articles, 1 school news, 2 news
// for parents, 3 the teacher showcase) a page at a time ("page" from 0, "rows" per page, at most
// 1000 for the showcase). "rest/cook" gives the school's cookbook entries ("id", "name",
// "createTime"; newest first) a page at a time.
#include <algorithm>

#include <QJsonArray>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
constexpr int kLatestCount = 8;
// Shared by the news and the cookbook. The cookbook's refusal spells out 500 in its text, so the
// two must change together.
constexpr int kMaxRows = 500;
constexpr int kShowcaseType = 3;
constexpr int kShowcaseMaxRows = 1000;

// Takes the record by value: the field is removed from a copy, and the stored news keeps the
// "schoolId" it is looked up by.
QJsonObject newsOf(QJsonObject record)
{
    record.remove(QStringLiteral("schoolId"));
    return record;
}

// Both news routes read through here, so they agree on the order. The sort is stable: news with
// equal times keep the order the store returned them in, which keeps them from swapping places
// between two pages. A record without a numeric "createTime" counts as 0 and sinks to the end.
QList<QJsonObject> schoolNews(SimServer &server, qint64 schoolId)
{
    QList<QJsonObject> news =
        server.data().recordsWhere(QStringLiteral("news"), QStringLiteral("schoolId"), double(schoolId));
    std::stable_sort(news.begin(), news.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("createTime")).toDouble() >
               b.value(QStringLiteral("createTime")).toDouble();
    });
    return news;
}
} // namespace

void registerNewsRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/news/list"),
                    [&server](const SimRequest &request) {
                        QJsonArray entries;
                        for (const QJsonObject &record : schoolNews(server, request.session->schoolId)) {
                            // Tested before appending, so the list stops at eight entries. A
                            // school with fewer gets them all, and one with none gets an empty
                            // array.
                            if (entries.size() == kLatestCount)
                                break;
                            entries.append(newsOf(record));
                        }
                        return SimResponse::json(entries);
                    });

    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/news"),
                    [&server](const SimRequest &request) {
                        bool typeOk = false;
                        // A missing or non-numeric "type" leaves typeOk false and is refused;
                        // without that check it would read as 0 and return the overview articles.
                        const int type = request.value(QStringLiteral("type")).toInt(&typeOk);
                        if (!typeOk || type < 0 || type > kShowcaseType)
                            return SimResponse::badRequest(QStringLiteral("type must be 0 to 3"));
                        // The type decides the cap before paging is read: 600 rows are within the
                        // limit for type 3 but over it for types 0 to 2. The refusal below names
                        // the same cap.
                        const int maxRows = type == kShowcaseType ? kShowcaseMaxRows : kMaxRows;
                        const std::optional<SimPaging> paging =
                            SimPaging::fromRequest(request, SimPagingRules::upTo(maxRows));
                        if (!paging)
                            return SimResponse::badRequest(
                                QStringLiteral("page and rows (1 to %1) are required").arg(maxRows));
                        QJsonArray entries;
                        // Counts the records of the wanted kind that came before the page. Paging
                        // cannot be applied to the whole list, because the kinds are mixed in it.
                        qsizetype skipped = 0;
                        for (const QJsonObject &record : schoolNews(server, request.session->schoolId)) {
                            // The kind is filtered before anything is counted, so other kinds do
                            // not use up places on a page. A record without a "type" reads as 0
                            // and appears among the overview articles.
                            if (record.value(QStringLiteral("type")).toInt() != type)
                                continue;
                            // With first() at 20, the first twenty matches are passed over and the
                            // twenty-first is appended.
                            if (skipped++ < paging->first())
                                continue;
                            if (entries.size() == paging->rows())
                                break;
                            entries.append(newsOf(record));
                        }
                        return SimResponse::json(entries);
                    });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/cook"),
        [&server](const SimRequest &request) {
            const std::optional<SimPaging> paging =
                SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows));
            if (!paging)
                return SimResponse::badRequest(QStringLiteral("page and rows (1 to 500) are required"));
            QList<QJsonObject> cooks = server.data().recordsWhere(
                QStringLiteral("cooks"), QStringLiteral("schoolId"), double(request.session->schoolId));
            // Same order as the news, newest first with ties left as stored. It must come before
            // paging, which cuts its page out of the sorted list.
            std::stable_sort(cooks.begin(), cooks.end(), [](const QJsonObject &a, const QJsonObject &b) {
                return a.value(QStringLiteral("createTime")).toDouble() >
                       b.value(QStringLiteral("createTime")).toDouble();
            });
            QJsonArray entries;
            // Builds each entry from three named fields, so whatever else a stored record holds
            // stays on the server. A field the record lacks is left out of the entry.
            for (const QJsonObject &cook : paging->of(cooks))
                entries.append(QJsonObject{{QStringLiteral("id"), cook.value("id")},
                                           {QStringLiteral("name"), cook.value("name")},
                                           {QStringLiteral("createTime"), cook.value("createTime")}});
            return SimResponse::json(entries);
        });
}

} // namespace sim
