// The favourites of the session's user, over the "favorites" collection. Every request reads and
// changes only the session user's own favourites, whatever "userId" it names.
//   GET    rest/favorite/<moduleName>/<moduleId>  bare true or false
//   POST   rest/favorite                          "moduleName" (one of the five kinds), "moduleId",
//                                                 "moduleTitle", "moduleTime", "moduleDescription";
//                                                 a second favourite of the same item is refused
//   DELETE rest/favorite/<moduleName>/<moduleId>
//   GET    rest/favorite                          the list, newest first; "moduleName" keeps the
//                                                 kinds that begin with it ("news", "notice",
//                                                 "weibo"); "page" and "rows"
#include <algorithm>

#include <QJsonArray>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Every store call here uses this collection name. Records from all users share the collection, so
// reads go through favoritesOf(), which narrows them to the session's user.
const QString kFavorites = QStringLiteral("favorites");
// Upper bound for "rows"; the refusal text of the list route names the same 1000, so the two
// change together.
constexpr int kMaxRows = 1000;

// The kinds add() accepts. The list route filters by prefix, so the part before the underscore
// matters: "news" has to stay the common start of both news kinds.
const QStringList &moduleNames()
{
    static const QStringList names{QStringLiteral("news_education"), QStringLiteral("news_brell"),
                                   QStringLiteral("notice_education"), QStringLiteral("notice_brell"),
                                   QStringLiteral("weibo")};
    return names;
}

// Module ids travel as text in paths and forms and are stored as numbers when they are numbers.
QString idText(const QJsonValue &value)
{
    // Undoes storedId() for comparisons: a stored number 12 becomes "12" again, the form in which
    // the id arrives in a path.
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// Stores "12" as the number 12 and keeps a text such as "a7" as it is, so the list answers numeric
// ids as JSON numbers.
QJsonValue storedId(const QString &text)
{
    bool ok = false;
    const qint64 id = text.toLongLong(&ok);
    return ok ? QJsonValue(double(id)) : QJsonValue(text);
}

// The user's own favourites, newest first. The other functions look a favourite up only through
// this one, which is what keeps one user from reading or deleting another's.
QList<QJsonObject> favoritesOf(const SimServer &server, const SimSession &session)
{
    QList<QJsonObject> own;
    // The store filters by user id alone. Teachers and parents are separate collections looked up
    // by the same session id, so teacher 5 and parent 5 can both exist; the user type tells their
    // favourites apart.
    for (const QJsonObject &favorite :
         server.data().recordsWhere(kFavorites, QStringLiteral("userId"), double(session.userId)))
        if (favorite.value(QStringLiteral("userType")).toInt() == session.userType)
            own << favorite;
    // The sort is stable, so favourites with the same "time" keep the order in which the store
    // returned them and pages do not shuffle between requests.
    std::stable_sort(own.begin(), own.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value(QStringLiteral("time")).toDouble() > b.value(QStringLiteral("time")).toDouble();
    });
    return own;
}

// Finds a favourite by kind and id, comparing the id as text because the path gives text while the
// store may hold a number. Adding, asking and deleting all rely on this one match.
std::optional<QJsonObject> favoriteOf(const SimServer &server, const SimSession &session,
                                      const QString &moduleName, const QString &moduleId)
{
    for (const QJsonObject &favorite : favoritesOf(server, session))
        if (favorite.value(QStringLiteral("moduleName")).toString() == moduleName &&
            idText(favorite.value(QStringLiteral("moduleId"))) == moduleId)
            return favorite;
    return std::nullopt;
}

// Works on its own copy, so removing "userType" from the answer leaves the stored record intact;
// favoritesOf() needs that field there.
QJsonObject answerOf(QJsonObject favorite)
{
    favorite.remove(QStringLiteral("userType"));
    return favorite;
}

// Checks the kind and id first, then looks for a duplicate, and inserts last, so a refused request
// stores nothing. The session is dereferenced without a test, so the route must run with one.
SimResponse add(SimServer &server, const SimRequest &request)
{
    const SimSession &session = *request.session;
    const QString moduleName = request.value(QStringLiteral("moduleName"));
    const QString moduleId = request.value(QStringLiteral("moduleId"));
    if (!moduleNames().contains(moduleName) || moduleId.isEmpty())
        return SimResponse::refusal(QStringLiteral("不能收藏该内容"), 400);
    if (favoriteOf(server, session, moduleName, moduleId))
        return SimResponse::refusal(QStringLiteral("已经收藏过了"));
    // The owner comes from the session and "time" from the server's clock, not from the form. A
    // "moduleTime" that is missing or not a number becomes 0.
    QJsonObject favorite{
        {QStringLiteral("userId"), double(session.userId)},
        {QStringLiteral("userType"), session.userType},
        {QStringLiteral("schoolId"), double(session.schoolId)},
        {QStringLiteral("moduleName"), moduleName},
        {QStringLiteral("moduleId"), storedId(moduleId)},
        {QStringLiteral("moduleTitle"), request.value(QStringLiteral("moduleTitle"))},
        {QStringLiteral("moduleTime"), request.value(QStringLiteral("moduleTime")).toDouble()},
        {QStringLiteral("time"), double(server.nowMSecs())}};
    // The key is left out when the form has no description, so a client sees a missing key rather
    // than an empty text.
    if (request.has(QStringLiteral("moduleDescription")))
        favorite.insert(QStringLiteral("moduleDescription"),
                        request.value(QStringLiteral("moduleDescription")));
    server.data().insert(kFavorites, favorite);
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
}
} // namespace

void registerFavoriteRoutes(SimServer &server)
{
    const QString item = kSchoolRoot + QStringLiteral("rest/favorite/:moduleName/:moduleId");
    server.addRoute(QStringLiteral("GET"), item, [&server](const SimRequest &request) {
        // An unknown kind or id is not an error here: nothing matches, and the answer is "false".
        const bool kept = favoriteOf(server, *request.session, request.arg(QStringLiteral("moduleName")),
                                     request.arg(QStringLiteral("moduleId")))
                              .has_value();
        return SimResponse::text(kept ? QStringLiteral("true") : QStringLiteral("false"));
    });

    server.addRoute(QStringLiteral("DELETE"), item, [&server](const SimRequest &request) {
        const std::optional<QJsonObject> favorite =
            favoriteOf(server, *request.session, request.arg(QStringLiteral("moduleName")),
                       request.arg(QStringLiteral("moduleId")));
        if (!favorite)
            return SimResponse::refusal(QStringLiteral("收藏不存在或已被删除"), 404);
        // Deletes by the record's own "id", which the store assigned on insert, and not by
        // "moduleId", which names the item that was kept.
        server.data().remove(kFavorites, favorite->value(QStringLiteral("id")).toInteger());
        return SimResponse::json(QJsonObject{{QStringLiteral("success"), true}});
    });

    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/favorite"),
                    [&server](const SimRequest &request) { return add(server, request); });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/favorite"),
        [&server](const SimRequest &request) {
            // A favourites list without "page" starts at the first page.
            const std::optional<SimPaging> paging =
                SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows).withDefaults(0, std::nullopt));
            if (!paging)
                return SimResponse::badRequest(QStringLiteral("page and rows (1 to 1000) are required"));
            // Without "moduleName" this is empty, and since every text starts with the empty text,
            // all kinds are kept.
            const QString kind = request.value(QStringLiteral("moduleName"));
            QJsonArray entries;
            qsizetype skipped = 0;
            for (const QJsonObject &favorite : favoritesOf(server, *request.session)) {
                if (!favorite.value(QStringLiteral("moduleName")).toString().startsWith(kind))
                    continue;
                // Only entries that passed the kind filter are counted. With first() at 20 and
                // rows() at 10, matches 0 to 19 are skipped and 20 to 29 are answered.
                if (skipped++ < paging->first())
                    continue;
                // Tested before appending, so the page never exceeds rows() and the loop stops as
                // soon as it is full.
                if (entries.size() == paging->rows())
                    break;
                entries.append(answerOf(favorite));
            }
            return SimResponse::json(entries);
        });
}

} // namespace sim
