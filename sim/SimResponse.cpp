/*
 * Builds the answers that routes return and hands out their bodies piece by piece. Most helpers
 * end in bytes(), which holds the body in memory; standIn() keeps a shared file instead, whose
 * bytes are read only when bodyPart() is asked for them. Callers of bodyPart() need not know which
 * kind they have.
 */
#include "SimResponse.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "SimStandInFile.h"

namespace sim {

SimResponse SimResponse::json(const QJsonValue &value, int status)
{
    // Whatever is not an array goes through toObject(), so a bare string or number is sent as
    // "{}".
    const QJsonDocument document =
        value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
    return bytes("application/json;charset=UTF-8", document.toJson(QJsonDocument::Compact), status);
}

SimResponse SimResponse::text(const QString &text, int status)
{
    return bytes("text/plain;charset=UTF-8", text.toUtf8(), status);
}

SimResponse SimResponse::bytes(const QByteArray &contentType, const QByteArray &body, int status)
{
    SimResponse response;
    response.status = status;
    response.contentType = contentType;
    response.body = body;
    return response;
}

SimResponse SimResponse::standIn(const QByteArray &contentType, std::shared_ptr<const SimStandInFile> file)
{
    SimResponse response;
    response.contentType = contentType;
    // Read before the next line moves `file` away, which leaves the pointer null.
    response.fileLength = file->size();
    response.file = std::move(file);
    return response;
}

QByteArray SimResponse::bodyPart(qint64 offset, qint64 length) const
{
    if (offset < 0 || length <= 0 || offset >= bodySize())
        return {};
    // Clips to the end: of 100 bytes, offset 90 and length 20 give the last 10. Offsets count from
    // the start of the served part, hence the shift by `fileOffset` for a file.
    length = qMin(length, bodySize() - offset);
    return file ? file->read(fileOffset + offset, length) : body.mid(offset, length);
}

SimResponse SimResponse::empty(int status)
{
    return bytes(QByteArray(), QByteArray(), status);
}

SimResponse SimResponse::unauthorized()
{
    return text(QStringLiteral("unauthorized"), 401);
}

SimResponse SimResponse::forbidden()
{
    return text(QStringLiteral("forbidden"), 403);
}

SimResponse SimResponse::refusal(const QString &message, int status)
{
    return json(QJsonObject{{QStringLiteral("success"), false}, {QStringLiteral("message"), message}},
                status);
}

SimResponse SimResponse::notFound()
{
    return text(QStringLiteral("not found"), 404);
}

SimResponse SimResponse::badRequest(const QString &reason)
{
    return text(reason, 400);
}

} // namespace sim
