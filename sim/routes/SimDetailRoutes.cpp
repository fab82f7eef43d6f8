// The records the detail pages show, one at a time, and the server's pages of the file area:
//   education root  GET rest/news/<id>   regional news ("educationNews")
//                   GET rest/faq/<id>    a question of the service page ("faqs")
//   school root     GET rest/news/<id>   school news of the session's school ("news")
//                   GET rest/cook/<id>   a cookbook entry ("cooks"), rest/elective/<id> ("electives")
//   both roots      file/news.html?id=&m=   the news page of a record: "m" news or notice (regional
//                   notices, "educationNotices", on the education root only); "page=2" is the second
//                   page the first one links to. "userId" changes nothing.
//   education root  file/<educationId>/educationNews/<id>.jpg   a regional news picture
//   education root  file/html/activity/<id>.html ("activities"), reached through a double slash
// A record that is not there answers null.
#include <QJsonArray>
#include <QUrl>

#include "SimPageFace.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

std::optional<QJsonObject> recordOf(const SimServer &server, const QString &collection, const QString &idText)
{
    const std::optional<qint64> id = number(idText);
    return id ? server.data().record(collection, *id) : std::nullopt;
}

// A school's record only for a session of that school.
std::optional<QJsonObject> schoolRecord(const SimServer &server, const SimRequest &request,
                                        const QString &collection)
{
    const std::optional<QJsonObject> record = recordOf(server, collection, request.arg(QStringLiteral("id")));
    if (!record || record->value(QStringLiteral("schoolId")).toInteger() != request.session->schoolId)
        return std::nullopt;
    return record;
}

SimResponse answer(const std::optional<QJsonObject> &record)
{
    return record ? SimResponse::json(*record) : SimResponse::bytes("application/json", "null");
}

QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// `base`, when given, is where the page's relative addresses resolve instead of its own folder.
SimResponse page(const QString &title, const QString &body, const QString &base = QString())
{
    const QString baseTag =
        base.isEmpty() ? QString() : QStringLiteral("<base href=\"%1\">").arg(base.toHtmlEscaped());
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                        "<meta name=\"viewport\" content=\"width=device-width\">%1"
                                        "<title>%2</title>%4</head><body>%3</body></html>")
                             .arg(baseTag, escaped(title), body, pageFaceStyle());
    return SimResponse::bytes("text/html; charset=utf-8", html.toUtf8());
}

SimResponse newsPage(const SimServer &server, const SimRequest &request, bool education)
{
    const QString kind = request.value(QStringLiteral("m"));
    QString collection;
    if (kind == u"news")
        collection = education ? QStringLiteral("educationNews") : QStringLiteral("news");
    else if (kind == u"notice" && education)
        collection = QStringLiteral("educationNotices");
    const QString idText = request.value(QStringLiteral("id"));
    const std::optional<QJsonObject> record =
        collection.isEmpty() ? std::nullopt : recordOf(server, collection, idText);
    if (!record)
        return page(QStringLiteral("内容不存在"), QStringLiteral("<p>内容不存在或已被删除</p>"));
    const QString title = record->value(QStringLiteral("title")).toString();
    if (request.value(QStringLiteral("page")) == u"2")
        return page(title + QStringLiteral(" · 相关阅读"),
                    QStringLiteral("<h2 id=\"second\">相关阅读</h2><p>%1</p>").arg(escaped(title)));
    // The record's body links its pictures and pages from the content root, as the detail page shows
    // it; the page says so, so that they resolve here as well.
    const QString root = QLatin1Char('/') + (education ? kEducationRoot : kSchoolRoot);
    const QString second = QStringLiteral("file/news.html?id=%1&amp;m=%2&amp;page=2")
                               .arg(QString::fromLatin1(QUrl::toPercentEncoding(idText)), kind);
    return page(title,
                QStringLiteral("<h2>%1</h2><div>%2</div><p><a id=\"more\" href=\"%3\">相关阅读</a></p>")
                    .arg(escaped(title), record->value(QStringLiteral("description")).toString(), second),
                root);
}

SimResponse activityPage(const SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> activity =
        recordOf(server, QStringLiteral("activities"), request.arg(QStringLiteral("id")));
    if (!activity)
        return SimResponse::notFound();
    const QString title = activity->value(QStringLiteral("title")).toString();
    QString text = activity->value(QStringLiteral("summary")).toString();
    if (text.isEmpty())
        text = activity->value(QStringLiteral("description")).toString();
    return page(title,
                QStringLiteral("<h2>%1</h2><img src=\"../../activity/%2/2.jpg\" width=\"100%\">"
                               "<p>%3</p>")
                    .arg(escaped(title), QString::number(activity->value(QStringLiteral("id")).toInteger()),
                         escaped(text)));
}
} // namespace

void registerDetailRoutes(SimServer &server)
{
    server.addRoute(QStringLiteral("GET"), kEducationRoot + QStringLiteral("rest/news/:id"),
                    [&server](const SimRequest &request) {
                        return answer(recordOf(server, QStringLiteral("educationNews"),
                                               request.arg(QStringLiteral("id"))));
                    });
    server.addRoute(QStringLiteral("GET"), kEducationRoot + QStringLiteral("rest/faq/:id"),
                    [&server](const SimRequest &request) {
                        return answer(
                            recordOf(server, QStringLiteral("faqs"), request.arg(QStringLiteral("id"))));
                    });
    const std::pair<const char *, const char *> schoolResources[] = {
        {"rest/news/:id", "news"}, {"rest/cook/:id", "cooks"}, {"rest/elective/:id", "electives"}};
    for (const auto &[path, collection] : schoolResources) {
        const QString name = QString::fromLatin1(collection);
        server.addRoute(QStringLiteral("GET"), kSchoolRoot + QString::fromLatin1(path),
                        [&server, name](const SimRequest &request) {
                            return answer(schoolRecord(server, request, name));
                        });
    }

    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("file/news.html"),
        [&server](const SimRequest &request) { return newsPage(server, request, true); }, SimAccess::File);
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("file/news.html"),
        [&server](const SimRequest &request) { return newsPage(server, request, false); }, SimAccess::File);
    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("file/:educationId/educationNews/:id.jpg"),
        [&server](const SimRequest &request) {
            const std::optional<QJsonObject> news =
                recordOf(server, QStringLiteral("educationNews"), request.arg(QStringLiteral("id")));
            if (!news)
                return SimResponse::notFound();
            return SimResponse::bytes(
                "image/jpeg", SimPictures::photoJpeg(news->value(QStringLiteral("title")).toString().left(6),
                                                     news->value(QStringLiteral("id")).toInteger()));
        },
        SimAccess::File);
    server.addRoute(
        QStringLiteral("GET"), kEducationRoot + QStringLiteral("file/html/activity/:id.html"),
        [&server](const SimRequest &request) { return activityPage(server, request); }, SimAccess::File);
}

} // namespace sim
