// The files of a school notice, on the school root: its pictures ("file/<schoolId>/notice/<id>/<n>.jpg"
// and the large "<n>@l.jpg", n from 0 to its "pic" − 1, drawn here) and its voice clip
// ("file/<schoolId>/notice/<id>/voice.amr"). The clip is served as stored, whatever its encoding:
// the record's "voiceFile" names a clip of the seed's media (":/sim/media/").
#include <QFile>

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

SimResponse voiceOf(const QJsonObject &notice)
{
    const QString name = notice.value(QStringLiteral("voiceFile")).toString();
    if (notice.value(QStringLiteral("voiceLength")).toInteger() <= 0 || name.isEmpty() || name.contains('/'))
        return SimResponse::notFound();
    QFile clip(QStringLiteral(":/sim/media/") + name);
    if (!clip.open(QIODevice::ReadOnly))
        return SimResponse::notFound();
    return SimResponse::bytes("application/octet-stream", clip.readAll());
}
} // namespace

void registerNoticeFileRoutes(SimServer &server)
{
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("file/:schoolId/notice/:id/:file"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const std::optional<QJsonObject> notice =
                id ? server.data().record(QStringLiteral("notices"), *id) : std::nullopt;
            if (!notice || notice->value(QStringLiteral("schoolId")).toInteger() !=
                               number(request.arg(QStringLiteral("schoolId"))).value_or(-1))
                return SimResponse::notFound();
            QString file = request.arg(QStringLiteral("file"));
            if (file == QLatin1String("voice.amr"))
                return voiceOf(*notice);
            if (!file.endsWith(QLatin1String(".jpg")))
                return SimResponse::notFound();
            file.chop(4);
            if (file.endsWith(QLatin1String("@l")))
                file.chop(2);
            const std::optional<qint64> index = number(file);
            if (!index || *index < 0 || *index >= notice->value(QStringLiteral("pic")).toInteger())
                return SimResponse::notFound();
            return SimResponse::bytes(
                "image/jpeg",
                SimPictures::photoJpeg(notice->value(QStringLiteral("title")).toString().left(4) +
                                           QStringLiteral(" %1").arg(*index + 1),
                                       *id + *index));
        },
        SimAccess::File);
}

} // namespace sim
