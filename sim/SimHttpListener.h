#pragma once

#include <functional>

#include <QAbstractHttpServer>

#include "SimResponse.h"

class QHttpServerRequest;
class QTcpSocket;

namespace sim {

// The HTTP side of the simulated server: hands every complete request to one dispatcher (the
// route table lives in SimServer) and writes answers, now or later.
class SimHttpListener final : public QAbstractHttpServer
{
public:
    using Dispatcher = std::function<void(const QHttpServerRequest &, QTcpSocket *)>;

    explicit SimHttpListener(Dispatcher dispatcher, QObject *parent = nullptr);

    // Writes `response` as the answer to `request` on `socket`. A status that HTTP does not know
    // goes out as 500.
    static void respond(const QHttpServerRequest &request, QTcpSocket *socket, const SimResponse &response);

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    Dispatcher m_dispatcher;
};

} // namespace sim
