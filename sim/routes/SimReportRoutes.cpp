// The weekly usage reports, rendered as pages on the school root: "report/<week>/parents/<id>.html"
// (only to that parent), "report/<week>/school/<schoolId>.html" (only to the school's administrator)
// and "report/<week>/class/<schoolId>/<classId>.html" (to a teacher of the class or the school's
// administrator). Others get the refusal. The week is a "yyyyMMdd" date; each page's title names the
// report and its week.
#include <QDate>

#include "SimServer.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {

// Parses the whole text as a decimal number; empty text, stray characters or a value beyond 64
// bits give none, which the handlers answer with not found. Going through `ok` keeps a failed
// parse apart from a real 0.
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The session's record in "teachers", or none for another user type or an unknown id. Both
// permission checks below build on it, so a session without a teacher record fails them.
std::optional<QJsonObject> teacherOf(const SimServer &server, const SimSession &session)
{
    // User type 0 is the teacher side. Without this test, another account whose id happens to
    // equal a teacher's would be given that teacher's rights.
    if (session.userType != 0)
        return std::nullopt;
    return server.data().record(QStringLiteral("teachers"), session.userId);
}

// A teacher record of type 6 counts as administrator, and only for the school it names: one of
// school 3 fails for school 5.
bool isAdministratorOf(const SimServer &server, const SimSession &session, qint64 schoolId)
{
    const std::optional<QJsonObject> teacher = teacherOf(server, session);
    return teacher && teacher->value(QStringLiteral("type")).toInt() == 6 &&
           teacher->value(QStringLiteral("schoolId")).toInteger() == schoolId;
}

// Needs both the teacher's own school to match and the class to be listed in "classIds"; a missing
// list reads as an empty array and gives false. It doesn't check that the class belongs to the
// school, which the class route does afterwards.
bool teachesClass(const SimServer &server, const SimSession &session, qint64 schoolId, qint64 classId)
{
    const std::optional<QJsonObject> teacher = teacherOf(server, session);
    if (!teacher || teacher->value(QStringLiteral("schoolId")).toInteger() != schoolId)
        return false;
    for (const QJsonValue id : teacher->value(QStringLiteral("classIds")).toArray())
        if (id.toInteger() == classId)
            return true;
    return false;
}

// The seed keeps no usage figures, so every report says it has none, as the app's empty lists do, in
// the sans-serif face of the server's other pages (a page that names none gets the engine's serif).
SimResponse page(const QString &title, const QString &week)
{
    // The title arrives unescaped and is escaped here once for both places of %1, so a name "A<B"
    // shows as written. The week goes in as it is, since weekOf passes only text that parsed as a
    // date. Giving both to one arg() call keeps a "%2" inside a name from being replaced by the
    // week.
    const QString html =
        QStringLiteral(
            "<html><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>%1</title>"
            "<style>body { margin: 0; padding: 16px; font-family: \"Noto Sans CJK SC\", \"PingFang SC\", "
            "sans-serif; font-size: 15px; line-height: 1.6; color: #333; overflow-wrap: break-word; }"
            " h1 { font-size: 20px; margin: 0 0 8px; color: #222; } .period { color: #888; font-size: 13px; }"
            " .empty { margin-top: 80px; text-align: center; color: #c5c5c5; font-size: 22px;"
            " font-weight: bold; }</style></head><body>"
            "<h1>%1</h1><p class=\"period\">统计周期：截至 %2</p><p "
            "class=\"empty\">暂无数据</p></body></html>")
            .arg(title.toHtmlEscaped(), week);
    return SimResponse::bytes("text/html; charset=utf-8", html.toUtf8());
}

SimResponse refused()
{
    return SimResponse::refusal(QStringLiteral("无权查看该统计报告"));
}

} // namespace

// Each handler works in the same order: malformed path parts give not found, then a missing right
// gives the refusal, and only then is the reported record looked up. A caller without the right
// therefore can't tell from the answer whether the record exists.
void registerReportRoutes(SimServer &server)
{
    const QString base = kSchoolRoot + QStringLiteral("report/:week/");
    // Hands back the path's text, or an empty string when it is no calendar date: "20240229"
    // passes, "20240230" doesn't. Any weekday is accepted. The handlers capture this lambda by
    // copy because they outlive this function's locals.
    auto weekOf = [](const SimRequest &request) {
        const QString week = request.arg(QStringLiteral("week"));
        return QDate::fromString(week, QStringLiteral("yyyyMMdd")).isValid() ? week : QString();
    };

    server.addRoute(
        QStringLiteral("GET"), base + QStringLiteral("parents/:id.html"),
        [&server, weekOf](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const QString week = weekOf(request);
            if (!id || week.isEmpty())
                return SimResponse::notFound();
            // Parent and teacher ids come from separate record lists, so teacher 12 must not pass
            // for parent 12; hence the user type is tested along with the id.
            if (!request.session || request.session->userType == 0 || request.session->userId != *id)
                return refused();
            const std::optional<QJsonObject> parent = server.data().record(QStringLiteral("parents"), *id);
            if (!parent)
                return SimResponse::notFound();
            return page(QStringLiteral("%1的家长周报").arg(parent->value(QStringLiteral("name")).toString()),
                        week);
        });

    server.addRoute(
        QStringLiteral("GET"), base + QStringLiteral("school/:schoolId.html"),
        [&server, weekOf](const SimRequest &request) {
            const std::optional<qint64> schoolId = number(request.arg(QStringLiteral("schoolId")));
            const QString week = weekOf(request);
            if (!schoolId || week.isEmpty())
                return SimResponse::notFound();
            if (!request.session || !isAdministratorOf(server, *request.session, *schoolId))
                return refused();
            const std::optional<QJsonObject> school =
                server.data().record(QStringLiteral("schools"), *schoolId);
            if (!school)
                return SimResponse::notFound();
            return page(QStringLiteral("%1周报").arg(school->value(QStringLiteral("name")).toString()), week);
        });

    server.addRoute(
        QStringLiteral("GET"), base + QStringLiteral("class/:schoolId/:classId.html"),
        [&server, weekOf](const SimRequest &request) {
            const std::optional<qint64> schoolId = number(request.arg(QStringLiteral("schoolId")));
            const std::optional<qint64> classId = number(request.arg(QStringLiteral("classId")));
            const QString week = weekOf(request);
            if (!schoolId || !classId || week.isEmpty())
                return SimResponse::notFound();
            // Either right is enough, and both are judged against the school id in the path, not
            // the class's own.
            if (!request.session || (!isAdministratorOf(server, *request.session, *schoolId) &&
                                     !teachesClass(server, *request.session, *schoolId, *classId)))
                return refused();
            const std::optional<QJsonObject> found =
                server.data().record(QStringLiteral("classes"), *classId);
            // Ties the class to the path's school. An administrator of school 3 asking for
            // "class/3/40" passes the check above even if class 40 belongs to school 5; this
            // comparison turns that into not found.
            if (!found || found->value(QStringLiteral("schoolId")).toInteger() != *schoolId)
                return SimResponse::notFound();
            return page(QStringLiteral("%1周报").arg(found->value(QStringLiteral("name")).toString()), week);
        });
}

} // namespace sim
