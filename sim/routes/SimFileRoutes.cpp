// The file area of both roots: avatars ("file/<schoolId>/teacher/<id>.jpg",
// "file/<schoolId>/parents/<id>.jpg"), school logos ("file/<schoolId>/logo.png") and menu icons
// (the "icon" path of a menu entry, "menu/<name>.png"). Every picture is drawn here.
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

SimResponse jpeg(const QByteArray &bytes)
{
    return SimResponse::bytes("image/jpeg", bytes);
}
SimResponse png(const QByteArray &bytes)
{
    return SimResponse::bytes("image/png", bytes);
}

void registerFileArea(SimServer &server, const QString &root)
{
    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/menu/:name.png"),
        [&server](const SimRequest &request) {
            const QString icon = QStringLiteral("menu/%1.png").arg(request.arg(QStringLiteral("name")));
            for (const char *collection : {"userMenus", "educationMenus"}) {
                const QList<QJsonObject> entries =
                    server.data().recordsWhere(QString::fromLatin1(collection), QStringLiteral("icon"), icon);
                if (!entries.isEmpty())
                    return png(
                        SimPictures::menuIconPng(entries.first().value(QStringLiteral("name")).toString(),
                                                 entries.first().value(QStringLiteral("id")).toInteger()));
            }
            return SimResponse::notFound();
        },
        SimAccess::File);

    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/teacher/:id.jpg"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const std::optional<QJsonObject> teacher =
                id ? server.data().record(QStringLiteral("teachers"), *id) : std::nullopt;
            if (!teacher || teacher->value(QStringLiteral("schoolId")).toInteger() !=
                                number(request.arg(QStringLiteral("schoolId"))).value_or(-1))
                return SimResponse::notFound();
            return jpeg(SimPictures::avatarJpeg(teacher->value(QStringLiteral("name")).toString(), *id));
        },
        SimAccess::File);

    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/parents/:id.jpg"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const std::optional<QJsonObject> parent =
                id ? server.data().record(QStringLiteral("parents"), *id) : std::nullopt;
            if (!parent || !number(request.arg(QStringLiteral("schoolId"))))
                return SimResponse::notFound();
            return jpeg(SimPictures::avatarJpeg(parent->value(QStringLiteral("name")).toString(), *id));
        },
        SimAccess::File);

    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/logo.png"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("schoolId")));
            const std::optional<QJsonObject> school =
                id ? server.data().record(QStringLiteral("schools"), *id) : std::nullopt;
            if (!school)
                return SimResponse::notFound();
            return png(SimPictures::schoolLogoPng(school->value(QStringLiteral("name")).toString()));
        },
        SimAccess::File);
}
} // namespace

void registerFileRoutes(SimServer &server)
{
    registerFileArea(server, kSchoolRoot);
    registerFileArea(server, kEducationRoot);
}

} // namespace sim
