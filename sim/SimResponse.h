#pragma once

#include <memory>

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace sim {

class SimStandInFile;

// One answer of the simulated server: status, content type, extra headers and body. The body is held,
// or, for a stand-in file, the part of the file from `fileOffset` that is made as it is sent.
struct SimResponse
{
    int status = 200;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    std::shared_ptr<const SimStandInFile> file;
    qint64 fileOffset = 0;
    qint64 fileLength = 0;

    qint64 bodySize() const { return file ? fileLength : body.size(); }
    // `length` bytes of the body from `offset`, held or made.
    QByteArray bodyPart(qint64 offset, qint64 length) const;

    // A JSON object or array, UTF-8, as the bureau's server sends its answers.
    static SimResponse json(const QJsonValue &value, int status = 200);
    // A plain-text body.
    static SimResponse text(const QString &text, int status = 200);
    static SimResponse bytes(const QByteArray &contentType, const QByteArray &body, int status = 200);
    // A whole stand-in file, made as it is sent.
    static SimResponse standIn(const QByteArray &contentType, std::shared_ptr<const SimStandInFile> file);
    // An empty answer with the given status.
    static SimResponse empty(int status);

    static SimResponse unauthorized();
    static SimResponse forbidden();
    // The bureau's refusal of a change the session may not make or the data does not allow: 403
    // with {"success": false, "message": message}, the message being what the app shows.
    static SimResponse refusal(const QString &message, int status = 403);
    static SimResponse notFound();
    static SimResponse badRequest(const QString &reason);
};

} // namespace sim
