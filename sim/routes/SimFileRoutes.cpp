// The file area of both roots: avatars ("file/<schoolId>/teacher/<id>.jpg",
// "file/<schoolId>/parents/<id>.jpg", each also as "<id>@l.jpg"; the one uploaded last, else a drawn
// one), school logos ("file/<schoolId>/logo.png"), the school's
// pictures ("file/<schoolId>/image/<i>@l.jpg", as many as its "pic"), news pictures
// ("file/<schoolId>/news/<id>.jpg") and menu icons (the "icon" path of a menu entry,
// "menu/<name>.png"). Every picture that was not uploaded is drawn here.
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimProfileRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Empty when the text is not entirely a decimal number, so callers can tell a bad path segment
// from the id 0.
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The id of an avatar's file name, in its plain form "<id>.jpg" or its large form "<id>@l.jpg" (the
// same picture).
std::optional<qint64> avatarId(const SimRequest &request)
{
    QString name = request.arg(QStringLiteral("id"));
    // For "12@l" the two characters are cut and 12 remains; "12" passes unchanged. Any other
    // ending makes number() fail, and the route then answers not found.
    if (name.endsWith(QLatin1String("@l")))
        name.chop(2);
    return number(name);
}

// The content type is fixed here and the bytes are not examined, so a caller must pass real JPEG
// data.
SimResponse jpeg(const QByteArray &bytes)
{
    return SimResponse::bytes("image/jpeg", bytes);
}
SimResponse png(const QByteArray &bytes)
{
    return SimResponse::bytes("image/png", bytes);
}

// Registers the same set of picture routes under one root. The root is the only difference between
// the two calls, so a route added here appears under both.
void registerFileArea(SimServer &server, const QString &root)
{
    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/menu/:name.png"),
        [&server](const SimRequest &request) {
            // Rebuilds the path as a menu entry stores it: the name "home" becomes
            // "menu/home.png", which is then matched against the "icon" field.
            const QString icon = QStringLiteral("menu/%1.png").arg(request.arg(QStringLiteral("name")));
            // User menus are searched first, so when both collections use the same icon path, the
            // user menu entry decides what is drawn.
            for (const char *collection : {"userMenus", "educationMenus"}) {
                const QList<QJsonObject> entries =
                    server.data().recordsWhere(QString::fromLatin1(collection), QStringLiteral("icon"), icon);
                // Several entries may share one icon; the first found supplies the name and id for
                // the drawing.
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
            const std::optional<qint64> id = avatarId(request);
            const std::optional<QJsonObject> teacher =
                id ? server.data().record(QStringLiteral("teachers"), *id) : std::nullopt;
            // The teacher must belong to the school in the path. A school segment that is not a
            // number becomes -1, which does not match a positive school id, so it ends as not
            // found too.
            if (!teacher || teacher->value(QStringLiteral("schoolId")).toInteger() !=
                                number(request.arg(QStringLiteral("schoolId"))).value_or(-1))
                return SimResponse::notFound();
            // An uploaded picture takes precedence over the drawn one. Reading *id is valid here
            // because a teacher was found, which needed an id.
            if (const std::optional<QByteArray> uploaded =
                    uploadedAvatar(server.data(), QStringLiteral("teacher"), *id))
                return jpeg(*uploaded);
            return jpeg(SimPictures::avatarJpeg(teacher->value(QStringLiteral("name")).toString(), *id));
        },
        SimAccess::File);

    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/parents/:id.jpg"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = avatarId(request);
            const std::optional<QJsonObject> parent =
                id ? server.data().record(QStringLiteral("parents"), *id) : std::nullopt;
            // Unlike a teacher, a parent is not compared with the school: the segment must be a
            // number, but any number gives the same picture.
            if (!parent || !number(request.arg(QStringLiteral("schoolId"))))
                return SimResponse::notFound();
            if (const std::optional<QByteArray> uploaded =
                    uploadedAvatar(server.data(), QStringLiteral("parents"), *id))
                return jpeg(*uploaded);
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
            // The logo is drawn from the school's name alone, so renaming the school changes it.
            return png(SimPictures::schoolLogoPng(school->value(QStringLiteral("name")).toString()));
        },
        SimAccess::File);

    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/image/:picture"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("schoolId")));
            const std::optional<QJsonObject> school =
                id ? server.data().record(QStringLiteral("schools"), *id) : std::nullopt;
            QString picture = request.arg(QStringLiteral("picture"));
            // Only the large form is answered; "2.jpg" without "@l" is not found.
            if (!school || !picture.endsWith(QLatin1String("@l.jpg")))
                return SimResponse::notFound();
            picture.chop(int(qstrlen("@l.jpg")));
            const std::optional<qint64> index = number(picture);
            // Indexes run from 0 up to one below the school's "pic". With "pic" at 4, pictures 0
            // to 3 exist; a school without the field has none.
            if (!index || *index < 0 || *index >= school->value(QStringLiteral("pic")).toInteger())
                return SimResponse::notFound();
            // The caption counts from 1, so picture 2 of a school shows the first four characters
            // of its name and " 3". The second argument adds the index to the school id, so it
            // differs between the pictures of one school.
            return jpeg(SimPictures::photoJpeg(school->value(QStringLiteral("name")).toString().left(4) +
                                                   QStringLiteral(" %1").arg(*index + 1),
                                               *id + *index));
        },
        SimAccess::File);

    server.addRoute(
        QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/news/:id.jpg"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const std::optional<QJsonObject> news =
                id ? server.data().record(QStringLiteral("news"), *id) : std::nullopt;
            // As with teachers, the news item must belong to the school in the path, so its
            // picture is not answered under another school's address.
            if (!news || news->value(QStringLiteral("schoolId")).toInteger() !=
                             number(request.arg(QStringLiteral("schoolId"))).value_or(-1))
                return SimResponse::notFound();
            // The caption is the first six characters of the title; left() returns the whole title
            // when it is shorter.
            return jpeg(SimPictures::photoJpeg(news->value(QStringLiteral("title")).toString().left(6), *id));
        },
        SimAccess::File);
}
} // namespace

void registerFileRoutes(SimServer &server)
{
    // Both calls register the same handlers, so a picture has the same content whichever root the
    // client uses.
    registerFileArea(server, kSchoolRoot);
    registerFileArea(server, kEducationRoot);
}

} // namespace sim
