#include "SimHttpListener.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QMetaEnum>
#include <QTcpSocket>

namespace sim {

SimHttpListener::SimHttpListener(Dispatcher dispatcher, QObject *parent)
    : QAbstractHttpServer(parent), m_dispatcher(std::move(dispatcher))
{
}

void SimHttpListener::respond(const QHttpServerRequest &request, QTcpSocket *socket,
                              const SimResponse &response)
{
    using StatusCode = QHttpServerResponder::StatusCode;
    const bool known = QMetaEnum::fromType<StatusCode>().valueToKey(response.status) != nullptr;
    const StatusCode status = known ? StatusCode(response.status) : StatusCode::InternalServerError;

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(status);
    if (!response.contentType.isEmpty())
        responder.writeHeader("Content-Type", response.contentType);
    for (const auto &[name, value] : response.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body);
}

bool SimHttpListener::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    m_dispatcher(request, socket);
    return true;
}

void SimHttpListener::missingHandler(const QHttpServerRequest &, QTcpSocket *)
{
    // Never reached: every request is handled by the dispatcher, which answers 404 itself.
}

} // namespace sim
