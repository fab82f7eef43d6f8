#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>

namespace sim {

// One answer of the simulated server: status, content type, extra headers and body.
struct SimResponse
{
    int status = 200;
    QByteArray contentType;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // A JSON object or array, UTF-8, as the bureau's server sends its answers.
    static SimResponse json(const QJsonValue &value, int status = 200);
    // A plain-text body.
    static SimResponse text(const QString &text, int status = 200);
    static SimResponse bytes(const QByteArray &contentType, const QByteArray &body, int status = 200);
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
